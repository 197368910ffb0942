#include "lua_normal/QnEditLabel.h"

#include "stage/script/ScriptEngine.h"

namespace {
const int kEventInsert = 2;
const int kEventDelete = 3;
const int kEventReturn = 4;
const int kEventMark = 5;

stage::ScriptEngine* scriptEngine() {
    return stage::ScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

QnEditLabel* QnEditLabel::create(const std::string& text, const std::string& fontName,
                                 float fontSize) {
    return stage::createAutoreleased<QnEditLabel>(
        [&](QnEditLabel* l) { return l->initWithString(text, fontName, fontSize); });
}

void QnEditLabel::draw() {}

// Each handler call comes last: the handler may remove the label, and nothing of it is
// touched afterwards.
void QnEditLabel::insertText(const char* text, int length) {
    TextFieldTTF::insertText(text, length);
    callHandler(kEventInsert);
}

void QnEditLabel::deleteBackward() {
    TextFieldTTF::deleteBackward();
    callHandler(kEventDelete);
}

void QnEditLabel::inputReturn() {
    TextFieldTTF::inputReturn();
    callHandler(kEventReturn);
}

void QnEditLabel::markText(const std::string& text) {
    TextFieldTTF::markText(text);
    const int handler = getScriptHandler();
    stage::ScriptEngine* engine = scriptEngine();
    if (!handler || !engine)
        return;
    // Each of the three takes the script lock by itself. The script gets the composing
    // text as the field holds it, well-formed.
    engine->pushIntegerToLuaStack(kEventMark);
    engine->pushStringToLuaStack(getMarkedText().c_str());
    engine->executeFunctionByHandler(handler, 2);
}

void QnEditLabel::callHandler(int event) {
    const int handler = getScriptHandler();
    stage::ScriptEngine* engine = scriptEngine();
    if (handler && engine)
        engine->executeFunctionWithIntegerData(handler, event);
}
