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
