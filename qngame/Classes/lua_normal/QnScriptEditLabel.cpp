// The script class "QnEditLabel": "create"(class, text, font, size) gives the label as
// the binding's text-field type, so that scripts attach it and set its handler.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnEditLabel.h"
#include "lua_normal/QnScriptObjects.h"
#include "stage/script/ObjectRecords.h"

#include <string>

namespace {
std::string textArgument(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}
} // namespace

int qn_lua_editlabel_create(lua_State* L) {
    QnEditLabel* label =
        QnEditLabel::create(textArgument(L, 2), textArgument(L, 3), qnNumber(L, 4));
    stage::pushRefObject(L, label, "TextFieldTTF");
    return 1;
}
