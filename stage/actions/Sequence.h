#pragma once
// Runs actions one after the other. A longer list nests as pairs: (((a, b), c), d).
#include "stage/actions/ActionInterval.h"

#include <initializer_list>

namespace stage {

class Array;

class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null when the list is empty; a single action is paired with a zero delay.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(Array* actions);
    ~Sequence() override;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(ActionTarget* target) override;
    void stop() override;
    void update(float time) override;

private:
    static Sequence* createFromRange(FiniteTimeAction* const* begin, FiniteTimeAction* const* end);
    FiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    // The first action's share of the whole duration.
    float m_split = 0;
    // Which action ran last (-1 none yet).
    int m_last = -1;
};

} // namespace stage
