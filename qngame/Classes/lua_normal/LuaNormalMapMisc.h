#pragma once
// The map script API's miscellaneous functions: back sprites, the guide layer, the debug
// overlays' recordings and switches, the log files, tips, the director's flags, colours
// and bit tests.
class QnLuaRegist;

void QnLuaRegistMapMisc(QnLuaRegist* regist);
