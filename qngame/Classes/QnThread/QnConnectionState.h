#pragma once
// The one game-server connection's process-wide state and the limits of its frame.
#include "QnThread/CClientSocket.h"

#include <atomic>

namespace QnNsThread {

// A frame, header included, fits the receive buffer.
constexpr int kQnFrameMaxLength = 81920;
constexpr int kQnSendBodyMax = kQnFrameMaxLength - 8;
// The frame being delivered: header, body and its trailing zero.
constexpr int kQnDeliverBufferSize = 327680;
// Longest host text kept by the connect command.
constexpr int kQnHostMaxLength = 255;

// Message types with a meaning in native code: a request whose send time is recorded,
// and its answer, from which the network delay follows.
constexpr int kQnMsgTypePing = 1009;
constexpr int kQnMsgTypePong = 1010;
// The "msg" value of a record that carries a server frame.
constexpr int kQnMsgServerFrame = 201;

extern CClientSocket cSocket;
// Built by the send command, on the main thread only.
extern char send_buffer[kQnFrameMaxLength];
// The receive thread's: bytes read and not yet cut, and the frame being delivered.
extern char recv_buffer[kQnFrameMaxLength];
extern int recv_buf_size;
extern char buffer[kQnDeliverBufferSize];
// Milliseconds (32-bit wall clock) at which the last type-1009 frame was sent.
extern std::atomic<int> pre_time;

} // namespace QnNsThread
