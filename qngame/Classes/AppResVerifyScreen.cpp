// The loading scene's screen: backgrounds, progress bar, labels, the dialog with its
// buttons, tips, touches and the back key.
#include "AppResVerify.h"

#include "resverify/ResFlowState.h"
#include "resverify/ResTips.h"
#include "stage/actions/Fade.h"
#include "stage/actions/RepeatForever.h"
#include "stage/base/Array.h"
#include "stage/base/Touch.h"
#include "stage/director/Director.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/Animate.h"
#include "stage/scene/Animation.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/scene/SpriteFrameCache.h"

#include <cstdlib>

using namespace stage;

namespace {
// Builds the loading scene's picture once and then changes it by showing, hiding and swapping the
// same nodes. The node pointers are used without null checks, so buildScreen has to run before the
// other methods. Backgrounds and tips are kept in pairs whose index 0 is the one on show: the new
// content goes into index 1 and the two pointers are swapped. A touch marks a button when it
// begins and acts when it ends, and m_quitConfirm decides whether the dialog's buttons answer the
// back key's question or the flow's.
const char* const kFont = "Arial";
const char* const kBackground = "assets/resverify/ui_bg.jpg";
const char* const kBackFiles[6] = {
    "assets/resverify/ui_bg_01.jpg", "assets/resverify/ui_bg_02.jpg",
    "assets/resverify/ui_bg_03.jpg", "assets/resverify/ui_bg_04.jpg",
    "assets/resverify/ui_bg_05.jpg", "assets/resverify/ui_bg_06.jpg",
};
const char* const kProgressBack = "assets/resverify/ui_jdt_jingdutiao.png";
const char* const kProgressBar = "assets/resverify/ui_jdt_jingdutiao01.png";
const char* const kConfirmBack = "assets/resverify/common_confirm_back.png";
const char* const kYesButton = "assets/resverify/confirm_yes.png";
const char* const kExitButton = "assets/resverify/confirm_exit.png";
const char* const kQuitButton = "assets/resverify/tuichuyouxi.png";
// A sprite-frame sheet with its atlas: the spinner shows its frames in name order.
const char* const kSpinnerSheet = "assets/resverify/loading.cbp";
constexpr float kSpinnerFrameTime = 0.2f;
// A finger that moves further than this since its previous position is no tap.
constexpr float kTapSlop = 2;

// A sprite of the image, or an empty one where the package lacks it.
Sprite* makeSprite(const char* file) {
    if (FileUtils::sharedFileUtils()->isFileExist(file))
        if (Sprite* sprite = Sprite::create(file))
            return sprite;
    // Also reached when the file exists but yields no sprite, so callers can place the result
    // without a null check.
    return Sprite::create();
}

// The spinner turning forever, or an empty sprite where the package lacks its sheet.
Sprite* makeSpinner() {
    SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
    Array* frames = Array::create();
    if (FileUtils::sharedFileUtils()->isFileExist(kSpinnerSheet) &&
        cache->addSpriteFramesWithFile(kSpinnerSheet))
        for (const std::string& name : cache->spriteFrameNamesFromFile(kSpinnerSheet))
            frames->addObject(cache->spriteFrameByName(name));
    // Taking frame 0 below needs at least one frame. The empty sprite has no running animation,
    // but can be positioned and added like the real one.
    if (frames->count() == 0)
        return Sprite::create();
    Sprite* spinner =
        Sprite::createWithSpriteFrame(static_cast<SpriteFrame*>(frames->objectAtIndex(0)));
    spinner->runAction(RepeatForever::create(
        Animate::create(Animation::createWithSpriteFrames(frames, kSpinnerFrameTime))));
    return spinner;
}

// Creates the label without text; it shows nothing until a string is set. The default z of 2 lies
// above the progress bar at 1 and below the dialog at 3, which is why the dialog's own labels pass
// 4.
LabelTTF* makeLabel(Node* parent, float size, const Point& position, const Point& anchor,
                    int z = 2) {
    LabelTTF* label = LabelTTF::create("", kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

} // namespace

// resVerifyDone drops the cached texture of each file in this list, so an image added to the scene
// belongs here too, or its texture stays in the cache. The spinner's atlas is handled by
// releaseSpinnerFrames.
const std::vector<std::string>& AppResVerify::sceneImages() {
    static const std::vector<std::string> images = {
        kBackground,   kBackFiles[0], kBackFiles[1], kBackFiles[2], kBackFiles[3],
        kBackFiles[4], kBackFiles[5], kProgressBack, kProgressBar,  kConfirmBack,
        kYesButton,    kExitButton,   kQuitButton,
    };
    return images;
}

void AppResVerify::releaseSpinnerFrames() {
    // An empty spinner may have no texture, and there is no spinner at all before buildScreen. The
    // frames are removed by sheet name in either case.
    if (m_spinner && m_spinner->getTexture())
        TextureCache::sharedTextureCache()->removeTexture(m_spinner->getTexture());
    SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSpinnerSheet);
}

void AppResVerify::buildScreen() {
    const Size win = Director::sharedDirector()->getWinSize();
    addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
    for (Sprite*& background : m_backgrounds) {
        background = makeSprite(kBackground);
        background->setAnchorPoint(Point(0, 0));
        // Stretches an 800 by 480 picture over the whole window: a width of 1200 gives a factor of
        // 1.5. The other elements keep fixed coordinates and are not scaled.
        background->setScaleX(win.width / 800);
        background->setScaleY(win.height / 480);
        addChild(background, 0);
    }
    // Both backgrounds lie on top of each other, so the second starts transparent until
    // changeBackground fades it in.
    m_backgrounds[1]->setOpacity(0);

    m_progressBack = makeSprite(kProgressBack);
    m_progressBack->setPosition(Point(39, 59));
    m_progressBack->setAnchorPoint(Point(0, 0.5f));
    m_progressBar = makeSprite(kProgressBar);
    m_progressBar->setAnchorPoint(Point(0, 1.0f));
    m_progressBar->setPosition(Point(63, 63));
    m_progressBack->setVisible(false);
    m_progressBar->setVisible(false);
    addChild(m_progressBack, 1);
    addChild(m_progressBar, 1);

    m_percentLabel = makeLabel(this, 13, Point(395, 56), Point(0.5f, 0.5f));
    m_statusLabel = makeLabel(this, 19, Point(277, 80), Point(0.5f, 0.5f));
    m_statusLabel->setColor(Color3B(255, 197, 41));
    // Both tip labels share one position; changeTip shows one and makes the other transparent.
    for (LabelTTF*& tip : m_tipLabels) {
        tip = makeLabel(this, 16, Point(400, 35), Point(0.5f, 1.0f));
        tip->setColor(Color3B(24, 255, 0));
    }
    m_firstTimeLabel = makeLabel(this, 20, Point(400, 45), Point(0.5f, 0));
    m_firstTimeLabel->setVisible(false);
    m_versionLabels[0] = makeLabel(this, 18, Point(16, 467), Point(0, 1.0f));
    m_versionLabels[1] = makeLabel(this, 18, Point(16, 444), Point(0, 1.0f));
    m_versionLabels[1]->setString(getResStrings("QN_RES_STRING_DOWNLOADING_CHECKING_VERSION"));
    m_connectingLabel = makeLabel(this, 18, Point(672, 72), Point(0, 1.0f));
    m_connectingLabel->setString(getResStrings("QN_RES_STRING_DOWNLOADING_CONNECTING"));
    m_spinner = makeSpinner();
    m_spinner->setPosition(Point(772, 82));
    addChild(m_spinner, 2);

    m_confirmBack = makeSprite(kConfirmBack);
    m_confirmBack->setPosition(Point(265, 332));
    m_confirmBack->setAnchorPoint(Point(0, 1.0f));
    addChild(m_confirmBack, 3);
    const struct {
        Sprite** button;
        const char* file;
        Point position;
    } buttons[] = {{&m_yesButton, kYesButton, Point(309, 230)},
                   {&m_exitButton, kExitButton, Point(355, 230)},
                   {&m_quitButton, kQuitButton, Point(438, 230)}};
    for (const auto& b : buttons) {
        *b.button = makeSprite(b.file);
        (*b.button)->setAnchorPoint(Point(0, 0));
        (*b.button)->setPosition(b.position);
        // Cuts the sprite to the released half right away; otherwise both halves of the button
        // picture would show.
        setButtonPressed(*b.button, false);
        addChild(*b.button, 4);
    }
    const float messageY[3] = {311, 291, 271};
    for (int i = 0; i < 3; ++i)
        m_messageLabels[i] = makeLabel(this, 16, Point(409, messageY[i]), Point(0.5f, 1.0f), 4);
    // The dialog's nodes are created visible, so they are hidden before the scene first appears.
    hideConfirm();
}

// A button picture holds two looks, one above the other. For a height of 60 the released look is
// the rectangle from y 0 to 30 and the pressed one from 30 to 60. An empty sprite has no texture
// to cut and is left alone.
void AppResVerify::setButtonPressed(Sprite* button, bool pressed) {
    Texture2D* texture = button->getTexture();
    if (!texture)
        return;
    const Size size = texture->getContentSize();
    const float half = size.height / 2;
    button->setTextureRect(Rect(0, pressed ? half : 0, size.width, half));
}

// The visibility test matters because the buttons of both dialog forms stay in the layer, and a
// hidden one must not catch the touch.
bool AppResVerify::hitButton(Sprite* button, const Point& point) const {
    return button->isVisible() && button->boundingBox().containsPoint(point);
}

bool AppResVerify::isConfirmShowing() const {
    return m_confirmBack->isVisible();
}

// While a dialog is open a further call is ignored, so the first message stays. A null no gives
// the form with the exit button alone; otherwise the yes and quit buttons appear. The text of no
// is not used, only whether it is null.
void AppResVerify::showConfirm(const std::string& message, const std::string& yes, const char* no) {
    (void)yes;
    if (isConfirmShowing())
        return;
    m_confirmBack->setVisible(true);
    m_messageLabels[0]->setString(message);
    // The second label's visibility sets the height: 311 leaves room for more lines, 290 suits a
    // single one. A caller with extra lines must therefore show them before this call.
    m_messageLabels[0]->setPosition(Point(409, m_messageLabels[1]->isVisible() ? 311 : 290));
    m_messageLabels[0]->setVisible(true);
    m_quitConfirm = false;
    m_yesButton->setVisible(no != nullptr);
    m_quitButton->setVisible(no != nullptr);
    m_exitButton->setVisible(no == nullptr);
}

void AppResVerify::hideConfirm() {
    for (Node* node : {static_cast<Node*>(m_confirmBack), static_cast<Node*>(m_yesButton),
                       static_cast<Node*>(m_exitButton), static_cast<Node*>(m_quitButton)})
        node->setVisible(false);
    // Hiding the extra lines as well lets the next dialog start from the one-line layout.
    for (LabelTTF* label : m_messageLabels)
        label->setVisible(false);
}

std::string AppResVerify::getConfirmText() const {
    if (!isConfirmShowing())
        return std::string();
    std::string text;
    // Joins the visible lines with line breaks, so "a" and "b" give "a\nb", without a break in
    // front of the first text.
    for (LabelTTF* label : m_messageLabels)
        if (label->isVisible())
            text += (text.empty() ? "" : "\n") + label->getString();
    return text;
}

std::string AppResVerify::getStatusText() const {
    return m_statusLabel->getString();
}

std::string AppResVerify::getPercentText() const {
    return m_percentLabel->getString();
}

std::string AppResVerify::getTipText() const {
    // changeTip swaps the labels after each change, so index 0 is the tip on show.
    return m_tipLabels[0]->getString();
}

std::string AppResVerify::getFirstTimeText() const {
    return m_firstTimeLabel->getString();
}

bool AppResVerify::isFirstTimeVisible() const {
    return m_firstTimeLabel->isVisible();
}

void AppResVerify::changeBackground() {
    // Fades still running from the previous change are stopped first, or they would go on changing
    // the same opacities.
    m_backgrounds[0]->stopAllActions();
    m_backgrounds[1]->stopAllActions();
    m_backgrounds[0]->runAction(FadeOut::create(0.8f));
    // The picture changes with every third count of updateTime and starts over after six: 7 / 3 =
    // 2 picks the third file, and 18 / 3 = 6 wraps to the first. If the file is missing, the
    // sprite fades in with the picture it already has.
    const char* file = kBackFiles[(resFlow().updateTime / 3) % 6];
    if (FileUtils::sharedFileUtils()->isFileExist(file))
        if (Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file)) {
            m_backgrounds[1]->setTexture(texture);
            // The rectangle is set to the new texture's full size, so that a picture of another
            // size is not cut by the old rectangle.
            m_backgrounds[1]->setTextureRect(
                Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
        }
    m_backgrounds[1]->runAction(FadeIn::create(1.5f));
    std::swap(m_backgrounds[0], m_backgrounds[1]);
}

void AppResVerify::changeTip() {
    // An odd millisecond count discards one random number and an even one none, so the clock
    // affects which number is used.
    for (int i = getMilliTime() % 2; i > 0; --i)
        rand();
    const int index = QnPickTip(static_cast<double>(rand()), m_lastTip);
    m_lastTip = index;
    // The text is written to the transparent label; the opacities then change over at once,
    // without a fade.
    m_tipLabels[1]->setString(getResStrings("QN_RES_STRING_TALVEN_TITLE") +
                              getResStrings(QnTipKey(index).c_str()));
    m_tipLabels[0]->setOpacity(0);
    m_tipLabels[1]->setOpacity(255);
    std::swap(m_tipLabels[0], m_tipLabels[1]);
}

// Remembers the first visible button under the finger and shows it pressed. Nothing is carried out
// until touchEnded, so a moving finger can still cancel the tap.
bool AppResVerify::touchBegan(Touch* touch) {
    const Point point = touch->getLocation();
    m_touchLast = point;
    m_tapCancelled = false;
    m_pressed = nullptr;
    for (Sprite* button : {m_yesButton, m_exitButton, m_quitButton})
        if (hitButton(button, point)) {
            m_pressed = button;
            setButtonPressed(button, true);
            break;
        }
    return true;
}

void AppResVerify::touchMoved(Touch* touch) {
    const Point point = touch->getLocation();
    // Compares with the previous position, not with the start: three moves of 1.5 still make a
    // tap, while a single move of 2.5 cancels it. The cancellation holds until the next
    // touchBegan.
    if (std::abs(point.x - m_touchLast.x) > kTapSlop ||
        std::abs(point.y - m_touchLast.y) > kTapSlop)
        m_tapCancelled = true;
    m_touchLast = point;
}

// Releases the look of every button, then acts on the one remembered by touchBegan; the point of
// release is not looked at.
void AppResVerify::touchEnded(Touch*) {
    for (Sprite* button : {m_yesButton, m_exitButton, m_quitButton})
        setButtonPressed(button, false);
    Sprite* pressed = m_pressed;
    m_pressed = nullptr;
    if (m_tapCancelled || !pressed)
        return;
    if (pressed == m_quitButton) {
        // In the back key's dialog this button means no and just closes it. In other dialogs it
        // ends the application.
        const bool closeOnly = m_quitConfirm;
        m_quitConfirm = false;
        hideConfirm();
        if (!closeOnly)
            quit();
        return;
    }
    const bool end = m_quitConfirm || pressed == m_exitButton;
    // The dialog is closed before firmOperation runs, because showConfirm ignores calls while one
    // is open and a new question would be lost.
    hideConfirm();
    if (end)
        quit();
    else
        firmOperation();
}

void AppResVerify::keyBackClicked() {
    // The back key asks only when no other dialog is open.
    if (isConfirmShowing())
        return;
    showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_CONFIRM_QUIT"),
                getResStrings("QN_RES_STRING_DOWNLOADING_YES"), "QN_RES_STRING_DOWNLOADING_NO");
    // Set after showConfirm, which clears the flag for every dialog it opens.
    m_quitConfirm = true;
}
