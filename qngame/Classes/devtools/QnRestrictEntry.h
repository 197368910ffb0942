#pragma once
// A listener of one test-console command: a script handler or a native method.
#include "devtools/QnRestrictNotify.h"

#include <string>
#include <vector>

struct lua_State;

class QnRestrictEntry : public stage::Ref {
public:
    enum Kind { kScript = 1, kNative = 2 };

    // The words of one command handed to a script listener.
    struct NotifyStruct {
        int handler;
        const std::vector<std::string>* words;
    };

    // Wraps the words of one command for a native listener (words are not owned).
    class NotifyClass : public QnRestrictNotify {
    public:
        explicit NotifyClass(const std::vector<std::string>* words) : m_pWords(words) {}
        std::string getSeparate(int index) override;

    private:
        const std::vector<std::string>* m_pWords;
    };

    // The entry owns the handler and releases it through the script engine.
    static QnRestrictEntry* createScript(int handler);
    static QnRestrictEntry* createNative(stage::Ref* target, SEL_RestrictNotify method);
    ~QnRestrictEntry() override;

    // text is the whole command line; its first word (the name) is not passed on.
    void doNotify(const std::string& text);
    static void notifyLua(lua_State* L, NotifyStruct* notify);

    // Splits at every single space: two spaces in a row give an empty word.
    static std::vector<std::string> splitWords(const std::string& text);

    // The native listener's target; null for a script listener.
    stage::Ref* getTarget() const { return m_nKind == kNative ? m_pTarget : nullptr; }

private:
    QnRestrictEntry() = default;

    int m_nKind = kScript;
    int m_nHandler = 0;
    stage::Ref* m_pTarget = nullptr;
    SEL_RestrictNotify m_pMethod = nullptr;
};
