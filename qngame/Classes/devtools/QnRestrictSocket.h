#pragma once
// The test console's two connections to the developer's tool, process-wide: the command
// socket and the keep-alive socket (TCP, IPv4, non-blocking once connected; -1 when
// closed) to the tool's host and port, and the receive buffer. Used by the console's
// network thread only.
#include <cstddef>
#include <string>

constexpr int kQnRestrictDefaultPort = 5691;
constexpr size_t kQnRestrictBufferSize = 4096;

// Kept for the tool's side of the protocol, which this client does not play.
void qnRestrictInit();
void qnRestrictDeinit();
void qnRestrictOpenServer();
void qnRestrictCloseServer();

// address: a host, optionally followed by ":port"; a port of 0 or none keeps the current
// one. False (nothing changed) for an empty host or a port that is not a number in range.
bool qnRestrictSetIp(const char* address);
std::string qnRestrictHost();
int qnRestrictPort();
// Connect the command socket, then the keep-alive socket; false when it failed (that
// socket stays closed).
bool qnRestrictOpenSock();
bool qnRestrictOpenSock2();
void qnRestrictCloseSockets();
// Clears the buffer and reads up to its size less one byte from the command socket: the
// count read, or a negative number (nothing waiting, or the connection failed).
int qnRestrictRecvBuffer();
const char* qnRestrictBuffer();
// True when the tool has closed the command connection (nothing more will come on it).
bool qnRestrictCommandClosed();
// Sends on the keep-alive socket; the count sent or a negative number.
int qnRestrictSendInfo(const char* data, size_t length);
// Reads what the tool answered on the keep-alive socket: alive when the read gives 0 or
// more bytes; a negative result (no answer waiting included) is not alive.
bool qnRestrictCheckAlive();
// True when the command socket is open.
bool qnRestrictValidSocket();
