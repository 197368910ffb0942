#pragma once
// One test-console command as its listeners see it: the words after the command name.
#include "stage/base/Ref.h"

#include <string>

class QnRestrictNotify : public stage::Ref {
public:
    // Word index of the command's arguments (0 = the first word after the name);
    // "" when the command has no such word.
    virtual std::string getSeparate(int index) = 0;
};

// A native listener: a member function of the (retained) target.
using SEL_RestrictNotify = void (stage::Ref::*)(QnRestrictNotify*);
#define restrict_selector(SEL) (static_cast<SEL_RestrictNotify>(&SEL))
