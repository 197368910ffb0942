/*
 * Checks the Lua arguments of the two bindings and settles who holds a unit's references;
 * tolua_error and luaL_error do not return, so nothing after a failed check runs.
 */
#include "QnParticleCtrl/QnParticleScript.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "QnParticleCtrl/QnParticleUnit.h"
#include "stage/script/ObjectRecords.h"

#include <lua.hpp>
#include <tolua++.h>

int tolua_StageBindings_QnParticleUnit_create00(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "QnParticleUnit", 0, &error) || !tolua_isstring(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error))
        tolua_error(L, "#ferror in function 'create'.", &error);
    QnParticleUnit* unit = QnParticleUnit::create(tolua_tostring(L, 2, nullptr));
    // The unit arrives with two references, one already due to be dropped by the autorelease pool.
    // This hands over the other as well, so the unit outlives the pool's next drain only if
    // something, such as an effect, has retained it.
    unit->autorelease();
    stage::pushScriptObject(L, unit, "QnParticleUnit");
    return 1;
}

int tolua_StageBindings_QnEffectUnit_addParticle00(lua_State* L) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "QnEffectUnit", 0, &error) || tolua_isvaluenil(L, 2, &error) ||
        !tolua_isusertype(L, 2, "QnParticleUnit", 0, &error) || !tolua_isnoobj(L, 3, &error))
        tolua_error(L, "#ferror in function 'addParticle'.", &error);
    auto* effect = static_cast<QnEffectUnit*>(tolua_tousertype(L, 1, nullptr));
    auto* unit = static_cast<QnParticleUnit*>(tolua_tousertype(L, 2, nullptr));
    if (!effect || !unit)
        return luaL_error(L, "addParticle: an argument is not a live engine object");
    // The effect takes over the reference given here; one it refuses is not given.
    if (!unit->isOwned())
        unit->retain();
    effect->addParticle(unit);
    return 0;
}
