package net.harrowfen.stage;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import net.harrowfen.bridgetest.TextAnswers;

// Stands in for the engine's Java bitmap helper of the Android application, which cannot
// run here. It renders a run of glyphs with java.awt (headless) where the helper uses
// Android's canvas, and answers the library as the helper does: createTextBitmap through
// the native callback, measureText with its array. White glyphs on transparent,
// premultiplied, side by side, each in a cell as wide as its advance; the height is the
// font's ascent + descent and the font alignment its ascent. Control characters take no
// room. An answer set with TextAnswers replaces the drawing.
public final class StageBitmap {
    // Beyond this the picture is not allocated.
    private static final long MAX_PIXELS = 64L * 1024 * 1024;

    private StageBitmap() {}

    private static native void nativeInitBitmapDC2(int width, int height, byte[] pixels,
                                                   int fontAlign, int[] codes, int[] widths);

    public static void createTextBitmap(String text, String fontName, int size) {
        TextAnswers.Answer set = TextAnswers.take();
        if (set != null) {
            nativeInitBitmapDC2(set.width, set.height, set.pixels, set.fontAlign, set.codes,
                                set.widths);
            return;
        }
        Run run = new Run(text, fontName, size);
        // Nothing to draw: no answer.
        if (run.width <= 0 || run.height <= 0)
            return;
        if ((long) run.width * run.height > MAX_PIXELS)
            throw new IllegalArgumentException("text bitmap " + run.width + "x" + run.height);
        nativeInitBitmapDC2(run.width, run.height, run.draw(), run.ascent, run.codes, run.widths);
    }

    // Width, height, then the width of each character.
    public static int[] measureText(String text, String fontName, int size) {
        Run run = new Run(text, fontName, size);
        int[] result = new int[2 + run.widths.length];
        result[0] = run.width;
        result[1] = run.height;
        System.arraycopy(run.widths, 0, result, 2, run.widths.length);
        return result;
    }

    private static final class Run {
        final int[] codes;
        final int[] widths;
        final int width;
        final int height;
        final int ascent;
        private final Font font;

        Run(String text, String fontName, int size) {
            if (size <= 0)
                throw new IllegalArgumentException("font size " + size);
            font = new Font(fontName.isEmpty() ? Font.SANS_SERIF : fontName, Font.PLAIN, size);
            Graphics2D g = graphics(new BufferedImage(1, 1, BufferedImage.TYPE_INT_ARGB_PRE));
            FontMetrics metrics = g.getFontMetrics();
            g.dispose();
            codes = text.codePoints().toArray();
            widths = new int[codes.length];
            int total = 0;
            for (int i = 0; i < codes.length; ++i) {
                widths[i] = Character.isISOControl(codes[i]) ? 0 : metrics.charWidth(codes[i]);
                total += widths[i];
            }
            width = total;
            ascent = metrics.getAscent();
            height = ascent + metrics.getDescent();
        }

        Graphics2D graphics(BufferedImage image) {
            Graphics2D g = image.createGraphics();
            g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING,
                               RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setFont(font);
            return g;
        }

        // The pixels as the native callback reads them: each RGBA pixel is the
        // little-endian word that a left rotation by 8 bits turns into R, G, B, A.
        byte[] draw() {
            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
            Graphics2D g = graphics(image);
            g.setColor(Color.WHITE);
            int x = 0;
            for (int i = 0; i < codes.length; ++i) {
                if (widths[i] > 0)
                    g.drawString(new String(Character.toChars(codes[i])), x, ascent);
                x += widths[i];
            }
            g.dispose();
            int[] argb = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
            byte[] pixels = new byte[argb.length * 4];
            for (int i = 0; i < argb.length; ++i) {
                int p = argb[i];
                pixels[4 * i] = (byte) (p >>> 8);      // G
                pixels[4 * i + 1] = (byte) p;          // B
                pixels[4 * i + 2] = (byte) (p >>> 24); // A
                pixels[4 * i + 3] = (byte) (p >>> 16); // R
            }
            return pixels;
        }
    }
}
