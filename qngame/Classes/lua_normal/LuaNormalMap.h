#pragma once
// The map script API: loading the world map and scene descriptions, the camera, paths,
// walls and collision, and the layer-kind and direction constants.
class QnLuaRegist;
class QuarnMap;
class QuarnScene;

constexpr int kQnSceneSlots = 100;

// The current map (set by "QnMapLoad"); null when none.
QuarnMap* QnGetQuarnMap();
// The scene loaded into a slot by "QnLoadSceneInfo"; null when none or out of range.
QuarnScene* QnGetQuarnScene(int slot);

// The global functions and the node methods.
int QnLuaRegistCallbackMap(QnLuaRegist* regist);
// The constants, as global integers.
int QnLuaRegistMapIndex(QnLuaRegist* regist);
// Forgets the current map and every loaded scene (the end of a script state).
void QnMapApiReset();
