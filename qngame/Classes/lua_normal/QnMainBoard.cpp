/*
 * Stores one function pointer and calls it for each request.
 */
#include "lua_normal/QnMainBoard.h"

namespace {
QnMainBoardSource s_source = nullptr;
}

void QnSetMainBoardSource(QnMainBoardSource source) {
    s_source = source;
}

stage::Layer* QnMainBoard() {
    return s_source ? s_source() : nullptr;
}
