package net.harrowfen.stage;

// Stands in for the engine's Java renderer of the Android application, which cannot run
// here: it declares the library's native methods and calls them the way the GL view and
// the activity do, from the thread that owns the GL context.
public class StageRenderer {
    public static void loadLibrary(String path) {
        System.load(path);
    }

    public boolean setPaths(String packagePath, String storageRoot) {
        return nativeSetPaths(packagePath, storageRoot);
    }

    public void onSurfaceCreated(int width, int height) {
        nativeInit(width, height);
    }

    public void onSurfaceChanged(int width, int height) {
        nativeOnSurfaceChanged(width, height);
    }

    public void onDrawFrame() {
        nativeRender();
    }

    public void handleTouchesBegin(int[] ids, float[] xs, float[] ys) {
        nativeTouchesBegin(ids, xs, ys);
    }

    public void handleTouchesMove(int[] ids, float[] xs, float[] ys) {
        nativeTouchesMove(ids, xs, ys);
    }

    public void handleTouchesEnd(int[] ids, float[] xs, float[] ys) {
        nativeTouchesEnd(ids, xs, ys);
    }

    public void handleTouchesCancel(int[] ids, float[] xs, float[] ys) {
        nativeTouchesCancel(ids, xs, ys);
    }

    public boolean handleKeyDown(int keyCode) {
        return nativeKeyDown(keyCode);
    }

    public void handleInsertText(String text) {
        nativeInsertText(text);
    }

    public void handleDeleteBackward() {
        nativeDeleteBackward();
    }

    public void handleInputReturn() {
        nativeInputReturn();
    }

    public void handleMarkText(String text) {
        nativeMarkText(text);
    }

    public String getContentText() {
        return nativeGetContentText();
    }

    public void handleOnPause() {
        nativeOnPause();
    }

    public void handleOnResume() {
        nativeOnResume();
    }

    private native boolean nativeSetPaths(String packagePath, String storageRoot);
    private native void nativeInit(int width, int height);
    private native void nativeOnSurfaceChanged(int width, int height);
    private native void nativeRender();
    private native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    private native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    private native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    private native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    private native boolean nativeKeyDown(int keyCode);
    private native void nativeInsertText(String text);
    private native void nativeDeleteBackward();
    private native void nativeInputReturn();
    private native void nativeMarkText(String text);
    private native String nativeGetContentText();
    private native void nativeOnPause();
    private native void nativeOnResume();
}
