#pragma once
// The minimap functions of the map script API: "QnAddThumbnailLayer" and the functions
// that drive the minimap inside the container given to it.
class QnLuaRegist;

void QnLuaRegistMinimap(QnLuaRegist* regist);
