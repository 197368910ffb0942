#pragma once
// The script side of QnParticleUnit:create and QnEffectUnit:addParticle, in place of the
// generated ones. In C++ the caller of create owns a reference that addParticle takes
// over; a script can never give that reference back, so a unit it made and kept would
// live for ever. For scripts the unit comes autoreleased, like every created object,
// and addParticle gives the effect a reference of its own.
struct lua_State;

#define TOLUA_DISABLE_tolua_StageBindings_QnParticleUnit_create00
int tolua_StageBindings_QnParticleUnit_create00(lua_State* L);
#define TOLUA_DISABLE_tolua_StageBindings_QnEffectUnit_addParticle00
int tolua_StageBindings_QnEffectUnit_addParticle00(lua_State* L);
