#pragma once
// The core script API: registers every core global (in a fixed order), then the
// utility and map APIs. Returns 1.
class QnLuaRegist;

int QnLuaRegistCallbackAll(QnLuaRegist* regist);
