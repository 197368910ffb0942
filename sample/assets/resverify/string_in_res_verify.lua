-- Settings and texts of the start-up, loaded before anything else runs.
-- Native code reads these globals; a missing or mistyped value takes its default.

-- Director
QN_STAGE_STATS_DISPLAY = false
QN_STAGE_FRAMES_PER_SECOND = 30

-- Script log and error reporting
QN_LUA_LOG_PRINT = true
QN_LUA_ERROR_PRINT = true
QN_LUA_ERROR_WRITE_FILE = true
QN_LUA_ERROR_POPUP = false
QN_LUA_ASSERT_WORK = true

-- Resource check: the update server (the demo tells its address), and the scene's texts
QN_UPDATE_SERVER_URL = os.getenv("QN_UPDATE_URL") or "http://127.0.0.1:7002/"
QN_RES_STRING_DOWNLOADING_CHECKING_VERSION = "Checking the version..."
QN_RES_STRING_DOWNLOADING_CONNECTING = "Connecting"
QN_RES_STRING_DOWNLOADING_CURRENT_VERSION = "Current version %s"
QN_RES_STRING_DOWNLOADING_LATEST_VERSION = "Latest version %s"
QN_RES_STRING_DOWNLOADING_VERSION_INVALID = "A new version of the game is out."
QN_RES_STRING_DOWNLOADING_GET_NEW_VERSION = "Get it"
QN_RES_STRING_DOWNLOADING_QUIT = "Quit"
QN_RES_STRING_DOWNLOADING_YES = "Yes"
QN_RES_STRING_DOWNLOADING_NO = "No"
QN_RES_STRING_DOWNLOADING_OK = "OK"
QN_RES_STRING_DOWNLOADING_PLEASE_WAIT_UPDATING = "Downloading update %d of %d"
QN_RES_STRING_DOWNLOADING_PLEASE_WAIT = "Unpacking %d of %d"
QN_RES_STRING_DOWNLOADING_ENTERING = "Entering the game"
QN_RES_STRING_DOWNLOADING_FIRST_TIME_INITIALIZE = "Preparing the game for its first start: %d%%"
QN_RES_STRING_DOWNLOADING_NETWORK_ERROR = "The download failed."
QN_RES_STRING_DOWNLOADING_NETWORK_ERROR_CHECK = "The update cannot be checked."
QN_RES_STRING_DOWNLOADING_REDOWNLOADING = "Again"
QN_RES_STRING_DOWNLOADING_CONNECT_FAILED = "The update server cannot be reached."
QN_RES_STRING_DOWNLOADING_NO_SPACE = "The update could not be written."
QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED = "The update could not be unpacked."
QN_RES_STRING_DOWNLOADING_SPACE_NOT_ENOUGH = "Not enough free storage."
QN_RES_STRING_DOWNLOADING_CLEAN_SPACES = "Free %d MB and try again."
QN_RES_STRING_DOWNLOADING_GO_CLEAN = "OK"
QN_RES_STRING_DOWNLOADING_TCARD_NOT_EXIST = "No storage card."
QN_RES_STRING_DOWNLOADING_PLEASE_REINSTALL = "Please install the new version."
QN_RES_STRING_DOWNLOADING_OPEN = "Cannot open "
QN_RES_STRING_DOWNLOADING_OPEN_CONTENT = "."
QN_RES_STRING_DOWNLOADING_CONFIRM_QUIT = "Leave the game?"
QN_RES_STRING_DOWNLOADING_RECOMMAND_WLAN = "Download over mobile data?"
QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN = "Wi-Fi is off."
QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN2 = "The update may cost data."
QN_RES_STRING_TALVEN_TITLE = "Tip: "
for i = 1, 45 do
    _G[string.format("QN_RES_STRING_TALVEN_TIP%02d", i)] =
        string.format("the road to the next town is number %d on the map", i)
end
