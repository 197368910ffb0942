package net.harrowfen.bridgetest;

// What the stand-ins of the platform's SDK classes were called with, one line a call:
// the method's name and its arguments, separated by spaces.
public final class Calls {
    private static final StringBuilder calls = new StringBuilder();

    private Calls() {}

    public static synchronized void record(String method, Object... args) {
        calls.append(method);
        for (Object arg : args)
            calls.append(' ').append(arg);
        calls.append('\n');
    }

    // Runs an SDK's answer on a Java thread of its own, as the SDKs do, and waits for it.
    public static void onThread(Runnable answer) throws InterruptedException {
        Thread thread = new Thread(answer, "sdk-callback");
        thread.start();
        thread.join();
    }

    // Every line recorded since the last take.
    public static synchronized String take() {
        String all = calls.toString();
        calls.setLength(0);
        return all;
    }
}
