#pragma once
// The limits of the game-server frame and the message types native code gives a meaning.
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

} // namespace QnNsThread
