#pragma once
// A visual effect: particle units drawn through up to four batch nodes (lower additive,
// lower alpha, upper additive, upper alpha) that go onto a lower and an upper layer when
// the effect plays. Each unit starts and stops on its own schedule; the effect may run
// for a fixed time, fly towards a target point and call a script function when it ends.
#include "QnParticleCtrl/QnParticleUnit.h"
#include "stage/actions/Action.h"
#include "stage/base/Geometry.h"
#include "stage/particles/ParticleBatchNode.h"

#include <string>
#include <vector>

class QnEffectUnit : public stage::Ref {
public:
    static QnEffectUnit* create();
    ~QnEffectUnit() override;

    // Takes over the caller's reference of unit (the one QnParticleUnit::create leaves);
    // a unit another effect took is refused.
    void addParticle(QnParticleUnit* unit);
    // Puts every unit's system into its batch node, on the first system's texture.
    void addDone();
    // An independent effect of the same particle files, settings and batches. Actions and
    // the finish callback stay with this effect: neither can be shared.
    QnEffectUnit* copy() const;

    void setAction(stage::Action* action);
    // Stores action (null clears it) and runs it on the batch nodes at once.
    void resetAction(stage::Action* action);
    void setOffsetX(float x) { m_fOffsetX = x; }
    void setOffsetY(float y) { m_fOffsetY = y; }
    void setRotateSpeed(float speed) { m_fRotateSpeed = speed; }
    float getRotateSpeed() const { return m_fRotateSpeed; }
    // Seconds after which the effect finishes by itself; 0 = endless.
    void setRuntime(float seconds) { m_fRunTime = seconds; }
    // The layers are retained: a script may drop a layer the effect still names.
    void setDownLayer(stage::Node* layer) { stage::assignRetained(m_pDownLayer, layer); }
    void setUpLayer(stage::Node* layer) { stage::assignRetained(m_pUpLayer, layer); }
    stage::Node* getDownLayer() const { return m_pDownLayer; }
    stage::Node* getUpLayer() const { return m_pUpLayer; }
    // Points per second towards the target; > 0 makes the effect a tracking effect.
    void setTrackSpeed(float speed) { m_fTrackSpeed = speed; }
    // 0: the whole effect moves; 1: each system is placed one step ahead.
    void setTrackType(int type) { m_nTrackType = type; }
    // The effect finishes when closer than this + 5 to the target.
    void setTrackDistance(float distance) { m_fTrackDistance = distance; }
    // 1: the emission angle turns towards the target.
    void setTradkRota(int rotate) { m_nTrackRotation = rotate; }
    void setTagPos(float x, float y) { m_tTarget = stage::Point(x, y); }
    // 0 no culling, 1 by the effect position, 2 each unit's view area.
    void setClipLevel(int level) { m_nClipLevel = level; }
    int getClipLevel() const { return m_nClipLevel; }
    void setIsUiParticle(int ui) { m_nUiParticle = ui; }
    bool isUiParticle() const { return m_nUiParticle == 1; }
    void setGroup(const char* group) { m_group = group ? group : ""; }
    const std::string& getGroup() const { return m_group; }
    // The effect owns handler from now on; -1 or 0 is none.
    void setFinshCallbackLuaFun(int handler);

    void play();
    void stop();
    // Stops, then calls the finish callback.
    void finish();
    void replay() {}
    // Takes the batch nodes off their parents.
    void detach();
    void setPosition(float x, float y, bool apply);
    stage::Point getPosition() const { return m_tPosition; }
    void setVisible(bool visible);
    bool isPlaying() const { return m_bPlaying; }
    // Not playing any more, without stopping anything: the manager drops it next frame.
    void markNotPlaying() { m_bPlaying = false; }
    float getElapsed() const { return m_fElapsed; }
    // The position before the last tracking step.
    stage::Point getPreviousPosition() const { return m_tPrevious; }
    // Whether any of the batch nodes has a parent.
    bool isAttached() const;

    stage::ParticleBatchNode* getDL() const { return m_batches[kDL]; }
    stage::ParticleBatchNode* getDAL() const { return m_batches[kDAL]; }
    stage::ParticleBatchNode* getL() const { return m_batches[kL]; }
    stage::ParticleBatchNode* getAL() const { return m_batches[kAL]; }
    const std::vector<QnParticleUnit*>& getParticles() const { return m_particles; }
    // The file of the first unit's system, for the log.
    std::string firstFileName() const;

    // One frame: placement, run time and tracking, then the units; active false only
    // places and tracks. clip (may be null) is the view the units' areas are tested
    // against at clip level 2.
    void update(float dt, bool active, const stage::Rect* clip);

private:
    enum Batch { kDL, kDAL, kL, kAL, kBatchCount };
    static Batch batchOf(const QnParticleUnit* unit);
    void placeBatches();
    // Whether layer is one of the batch nodes or lies inside one.
    bool insideBatches(stage::Node* layer) const;
    void runAction();
    bool inView(QnParticleUnit* unit, const stage::Rect* clip) const;
    void updateUnits(float dt, float angle, const stage::Rect* clip);

    stage::ParticleBatchNode* m_batches[kBatchCount] = {};
    unsigned int m_capacities[kBatchCount] = {};
    std::vector<QnParticleUnit*> m_particles;
    stage::Action* m_pAction = nullptr;
    stage::Node* m_pDownLayer = nullptr;
    stage::Node* m_pUpLayer = nullptr;
    int m_nClipLevel = 0;
    stage::Point m_tPosition;
    float m_fOffsetX = 0, m_fOffsetY = 0, m_fRotateSpeed = 0;
    float m_fTrackSpeed = 0, m_fTrackDistance = 0;
    int m_nTrackType = 0, m_nTrackRotation = 0;
    stage::Point m_tTarget, m_tPrevious;
    float m_fRunTime = 0, m_fElapsed = 0;
    int m_nFinishHandler = -1;
    bool m_bPlaying = false;
    int m_nUiParticle = 0;
    std::string m_group;
};
