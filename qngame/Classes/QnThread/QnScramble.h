#pragma once
// The body scramble of the server frame: every body byte is XORed with one key byte, the
// frame's total length modulo the protocol's scrambling modulus. The same operation
// scrambles and unscrambles; the header is never scrambled. The modulus is a setting
// shared with the game server.
namespace QnNsThread {

constexpr int kQnScrambleModulusDefault = 251;

int qnScrambleModulus();
// A positive modulus; takes effect for the frames cut or built from then on.
void qnSetScrambleModulus(int modulus);

inline unsigned char qnScrambleKey(int frameLength, int modulus) {
    return static_cast<unsigned char>(frameLength % modulus);
}

// Scrambles (or unscrambles) n body bytes in place.
void qnScramble(char* body, int n, unsigned char key);
// Copies n body bytes from src to dst, unscrambling them on the way.
void qnScrambleCopy(char* dst, const char* src, int n, unsigned char key);

} // namespace QnNsThread
