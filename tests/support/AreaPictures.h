#pragma once

// The agreement screen's pictures and licence page read from outside, to tell whether the tool found
// its files: a start from the tool's own folder draws them, and any other start must draw the same.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/WindowPoints.h"

// The pixels of an area of the window, as bytes.
using AreaReader = std::function<std::string(const ClientArea&)>;

// The pictures of the file areas once each shows more than one colour and all hold still; empty when
// that did not come within `timeout`.
std::vector<std::string> SettledFileAreas(const AreaReader& read, std::chrono::milliseconds timeout);

// Waits up to `timeout` until each file area shows its picture in `expected`; the names of those that
// did not, marked when they showed one flat colour, as a picture or page that was never drawn.
std::vector<std::string> FileAreasUnlike(const AreaReader& read, const std::vector<std::string>& expected,
                                         std::chrono::milliseconds timeout);
