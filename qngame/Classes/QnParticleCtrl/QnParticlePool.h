#pragma once
// Prepared effects kept by effect id and handed out again instead of rebuilt, with a count
// of the effects handed out per texture: a texture no handed-out effect uses leaves the
// texture cache at the next refresh or group clearing.
//
// The checks of misuse (an attached effect handed out, effects still out at a release
// check, a group cleared while in use) stop the program from C++. The script entries
// (script…) make the same checks, log the cause and return a failure instead: a script
// cannot stop the client.
#include "stage/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace stage {
class Texture2D;
}
class QnEffectUnit;

class QnParticlePool : public stage::Ref {
public:
    static QnParticlePool* sharedPool();
    // Drops the pool and what it holds (tests, shutdown).
    static void purgeSharedPool();
    ~QnParticlePool() override;

    // Whether id has an effect not in use; looking id up leaves an entry for it.
    bool hasEffect(int id);
    // Keeps unit (retained) under id, not in use.
    void addEffect(int id, QnEffectUnit* unit);
    // The first effect of id not in use, now in use; with none free, id grows by two
    // copies of its last effect. Null when id holds no effect to copy.
    QnEffectUnit* getEffect(int id);
    // Takes unit back: stopped, detached, its layers cleared, free for the next getEffect.
    void releaseEffect(int id, QnEffectUnit* unit);
    // Appends n copies of id's last effect; false when id holds none.
    bool addCapacity(int id, int n);
    // Drops the free effects, then checks by mode that none is out: 1 any, 2 UI
    // effects, 3 scene effects; then drops the textures nobody counts.
    void refresh(int mode);
    void releaseAll();
    void addTextureRef(QnEffectUnit* unit, int delta);
    // Drops the group's effects (none may be in use) and every free effect.
    void clearGroup(const char* name);

    QnEffectUnit* scriptGetEffect(int id);
    bool scriptRefresh(int mode);
    bool scriptClearGroup(const char* name);

    int getTextureRefs(stage::Texture2D* texture) const;
    // Slots of id (free and in use); 0 for an id without entry. No entry is made.
    int slotCount(int id) const;
    bool hasEntry(int id) const { return m_effects.count(id) != 0; }

private:
    struct SEU {
        QnEffectUnit* unit;
        bool inUse;
    };
    using Check = const char*; // the cause of a failed check, or null

    Check takeEffect(int id, QnEffectUnit*& out);
    Check refreshChecked(int mode);
    Check clearGroupChecked(const std::string& name);
    // Drops the slots that drop() picks; ids left empty go.
    template <typename Drop> void dropSlots(Drop drop);
    void dropUncountedTextures();

    std::map<int, std::vector<SEU>> m_effects;
    std::map<stage::Texture2D*, int> m_textureRefs; // textures retained
};
