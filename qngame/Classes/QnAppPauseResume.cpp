#include "QnAppPauseResume.h"

// No map node exists before the world map is part of the game: nothing to pause or resume.
int QnAppResume() {
    return 1;
}

int QnAppPause() {
    return 0;
}
