#pragma once
// Shared pieces of the path finder tests: walling single cells through the public wall
// call, and catching the log lines that refusals write.
#include "map/QnPath.h"

#include "stage/platform/Log.h"

#include <string>
#include <vector>

// Lays `bits` on one cell. The wall call takes two corner points and leaves out its end
// column, so the points are the centres of this cell and of its right-hand neighbour
// (cells of even sides have integer centres). The grid's last column cannot be walled.
inline void wallCell(QnPath& path, int col, int row, int bits) {
    const QnWallGrid& grid = path.wallGrid();
    int x0, y0, x1, y1;
    grid.cellCentre(col, row, x0, y0);
    grid.cellCentre(col + 1, row, x1, y1);
    path.setWallInfo(bits, x0, y0, x1, y1);
}

// A square map of cols x rows cells whose edges enclose the whole grid.
inline void squareMap(QnPath& path, int cols, int rows, int cell) {
    path.setBaseInfo(0, cols * cell, rows * cell, 1, 1, cell, cell, rows * cell, 0, 0, cols * cell,
                     cols * cell, rows * cell);
}

class LogCapture {
public:
    LogCapture() {
        m_previous = stage::setLogSink(
            [this](int, const std::string&, const std::string& m) { m_lines.push_back(m); });
    }
    ~LogCapture() { stage::setLogSink(m_previous); }
    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& text) const {
        for (const std::string& l : m_lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    stage::LogSink m_previous;
    std::vector<std::string> m_lines;
};
