/*
 * Reads each area listed in kFileAreas through the caller's reader and polls until the pictures
 * are as wanted. SettledFileAreas waits, every 200 ms, for two reads in a row to match with no
 * one-colour picture, else returns empty at the deadline; FileAreasUnlike polls every 50 ms until
 * each area equals its expected picture, else names those that differ.
 */
#include "support/AreaPictures.h"

#include <algorithm>
#include <thread>

namespace {

// Each pixel is three bytes.
bool OneColour(const std::string& picture) {
    // Each later pixel is compared with the first; an empty or one-pixel picture counts as one
    // colour.
    for (size_t at = 3; at < picture.size(); at += 3)
        if (picture.compare(at, 3, picture, 0, 3) != 0) return false;
    return true;
}

std::vector<std::string> ReadAll(const AreaReader& read) {
    std::vector<std::string> pictures;
    for (const ClientArea& area : kFileAreas) pictures.push_back(read(area));
    return pictures;
}

}  // namespace

std::vector<std::string> SettledFileAreas(const AreaReader& read, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> previous;
    do {
        std::vector<std::string> pictures = ReadAll(read);
        if (pictures == previous && std::none_of(pictures.begin(), pictures.end(), OneColour))
            return pictures;
        previous = std::move(pictures);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

std::vector<std::string> FileAreasUnlike(const AreaReader& read, const std::vector<std::string>& expected,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<std::string> pictures = ReadAll(read);
        std::vector<std::string> unlike;
        for (size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i] != expected.at(i))
                unlike.push_back(std::string(kFileAreas[i].name) +
                                 (OneColour(pictures[i]) ? " (one colour)" : ""));
        // The deadline is checked after a read, so even a zero timeout gives one comparison.
        if (unlike.empty() || std::chrono::steady_clock::now() >= deadline) return unlike;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
