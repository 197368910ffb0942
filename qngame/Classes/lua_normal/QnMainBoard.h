#pragma once
// The layer that "QnGetMainBoard" hands to scripts. The application says where it comes
// from before the registration runs, so that the bindings know nothing of the main
// layer's class; without a source scripts get nil.
namespace stage {
class Layer;
}

using QnMainBoardSource = stage::Layer* (*)();

void QnSetMainBoardSource(QnMainBoardSource source);
// The layer of the source (made by it on the first call), or null without one.
stage::Layer* QnMainBoard();
