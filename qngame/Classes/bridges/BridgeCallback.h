#pragma once
// One answer of a platform service on its way to the scripts: the values are gathered
// on the thread the answer came on, then the answer is posted to the main thread, where
// it calls the handler in the given slot as it stands then, or the script global
// function of the given name.
#include "bridges/BridgeHandlers.h"

#include <string>
#include <vector>

class BridgeCallback {
public:
    BridgeCallback(const char* name, int BridgeHandlers::*slot);
    BridgeCallback(const char* name, const char* globalFunction);
    BridgeCallback& number(double value);
    BridgeCallback& text(const std::string& value);
    // Hands the answer to the main-thread run queue; the object is done with.
    void post();

private:
    struct Value {
        bool isText;
        double number;
        std::string text;
    };
    const char* m_name;
    int BridgeHandlers::*m_slot = nullptr;
    const char* m_globalFunction = nullptr;
    std::vector<Value> m_values;
};
