#pragma once

#include <chrono>
#include <string>
#include <vector>

// A small X client of the tests' own: finds windows by title, reads pixels off the screen and
// moves and clicks the pointer through XTest, as a person would.
class XDisplay {
  public:
    struct Rgb {
        int red, green, blue;
        bool operator==(const Rgb& other) const {
            return red == other.red && green == other.green && blue == other.blue;
        }
    };
    struct Rect {
        int x, y, width, height;  // the client area, on the screen
    };

    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Titles of the mapped top-level windows.
    std::vector<std::string> Titles();
    // The mapped top-level window of that title, waiting for it up to `timeout`; 0 when none came.
    unsigned long WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    Rect Geometry(unsigned long window);
    // The title of the first mapped top-level window whose title holds `part`, waiting for one up to
    // `timeout`; empty when none came.
    std::string WaitForTitleWith(const std::string& part, std::chrono::milliseconds timeout);

    Rgb Pixel(int x, int y);
    // The pixels of a screen rectangle, row by row.
    std::vector<Rgb> Pixels(int x, int y, int width, int height);
    // The pixels of a screen rectangle as bytes, to tell whether what it shows has changed.
    std::string Snapshot(int x, int y, int width, int height);
    bool WaitForPixel(int x, int y, bool (*wanted)(const Rgb&), std::chrono::milliseconds timeout);

    // From now on, notes the requests that clients send to the root window for a window manager.
    void WatchRootRequests();
    // Whether `window` has asked to be iconified (WM_CHANGE_STATE to the iconic state) since the
    // watch began, waiting for the request up to `timeout`.
    bool WaitForIconifyRequest(unsigned long window, std::chrono::milliseconds timeout);

    // What a window manager sends on Alt+F4: WM_DELETE_WINDOW.
    void RequestClose(unsigned long window);

    void MoveTo(int x, int y);
    void Press(unsigned button = 1);
    void Release(unsigned button = 1);
    void Click(int x, int y, unsigned button = 1);

  private:
    struct _XDisplay* m_display;
};

std::ostream& operator<<(std::ostream& out, const XDisplay::Rgb& rgb);
