#pragma once
// A test fixture with the real script engine on top of another fixture (a GL context,
// label glyphs, ...): the engine is made after the base is set up and goes before the
// base is torn down.
#include "ScriptTestEngine.h"

#include <optional>

template <typename Base> class ScriptFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        script.emplace();
    }
    void TearDown() override {
        script.reset();
        Base::TearDown();
    }
    std::optional<ScriptTestEngine> script;
};
