#pragma once
// End of the thread framework (worker threads, the main-thread pump and the
// "QnThreadCreate" commands): the end of the GL view calls QnThreadFinishAll. Its start
// binds the script state and sits with the script bindings.
void QnThreadFinishAll();
