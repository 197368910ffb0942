#pragma once
// The utility API: functions added to "math", "os" and "string", methods added to the
// bound geometry, node, sprite and sprite-frame types, the classes "QnPeriod",
// "QnAnimateWorkThread" and "QnRequireWorkThread", and a few globals. Returns 1.
class QnLuaRegist;

int QnLuaRegistCallbackClass(QnLuaRegist* regist);
