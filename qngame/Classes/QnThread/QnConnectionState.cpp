/*
 * Defines the connection's socket, frame buffers and ping time as variables of the namespace.
 */
#include "QnThread/QnConnectionState.h"

namespace QnNsThread {

CClientSocket cSocket;
char send_buffer[kQnFrameMaxLength];
char recv_buffer[kQnFrameMaxLength];
int recv_buf_size = 0;
char buffer[kQnDeliverBufferSize];
std::atomic<int> pre_time{0};

} // namespace QnNsThread
