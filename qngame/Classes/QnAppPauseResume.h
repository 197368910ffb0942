#pragma once
// Pause and resume of the current map node (the game's world) around the background.
// QnAppResume returns 1, QnAppPause 0.
int QnAppResume();
int QnAppPause();
