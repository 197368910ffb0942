package net.harrowfen.bridgetest;

// An answer a test sets for the bitmap stand-in's next createTextBitmap: its arguments go
// to the library's native callback as they stand, in place of the drawn picture.
public final class TextAnswers {
    public static final class Answer {
        public final int width;
        public final int height;
        public final byte[] pixels;
        public final int fontAlign;
        public final int[] codes;
        public final int[] widths;

        Answer(int width, int height, byte[] pixels, int fontAlign, int[] codes, int[] widths) {
            this.width = width;
            this.height = height;
            this.pixels = pixels;
            this.fontAlign = fontAlign;
            this.codes = codes;
            this.widths = widths;
        }
    }

    private static Answer next;

    private TextAnswers() {}

    public static synchronized void set(int width, int height, byte[] pixels, int fontAlign,
                                        int[] codes, int[] widths) {
        next = new Answer(width, height, pixels, fontAlign, codes, widths);
    }

    // The answer set since the last take, or null.
    public static synchronized Answer take() {
        Answer answer = next;
        next = null;
        return answer;
    }
}
