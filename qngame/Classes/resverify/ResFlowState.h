#pragma once
// The process-wide values of the resource check: they outlive the scene.
struct ResFlowState {
    int updateTime = 0;        // five-second ticks counted
    int DownloadRetryTime = 0; // automatic download retries so far, never reset
    bool isApkResCover = false;
    bool isApkResMergeDone = false;
    bool developmentMode = false; // no check: everything is read from the package
    // APK-resource mode: the application package is the update archive and its resource
    // size stands for the local package in the queries. No platform sets it yet.
    bool apkResMode = false;
    int apkResSize = 0;
};

ResFlowState& resFlow();
