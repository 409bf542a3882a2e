#pragma once

// Include this header after every Qt header: X11's macros (None, KeyPress,
// Bool…) clash with Qt's names.
#include <QPoint>
#include <QtGui/qwindowdefs.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

// A second client of the test's X server: clicks through XTest, takes the
// focus like another application, reads the cursor.
class XPeer {
public:
    XPeer() : m_display(XOpenDisplay(nullptr)) {}
    ~XPeer() {
        if (m_window) XDestroyWindow(m_display, m_window);
        if (m_display) XCloseDisplay(m_display);
    }
    XPeer(const XPeer&) = delete;
    XPeer& operator=(const XPeer&) = delete;
    bool isOpen() const { return m_display != nullptr; }

    void click(const QPoint& global) {
        XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    // Presses and releases the key of `keysym` (XK_Escape, XK_Return…) on the focused window.
    void pressKey(unsigned long keysym) {
        const KeyCode code = XKeysymToKeycode(m_display, KeySym(keysym));
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }
    void moveTo(const QPoint& global) {
        XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
        XFlush(m_display);
    }
    // Maps a small window of this client's own and gives it the input focus.
    void takeFocus() {
        if (!m_window) {
            m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 1500, 1100, 50, 50, 0, 0, 0);
            XMapWindow(m_display, m_window);
            XSync(m_display, False);
        }
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    void giveFocusTo(WId window) {
        XSetInputFocus(m_display, Window(window), RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    // Pixels of the current cursor image with any opacity.
    int opaqueCursorPixels() {
        XFixesCursorImage* image = XFixesGetCursorImage(m_display);
        if (!image) return -1;
        int opaque = 0;
        for (int i = 0; i < image->width * image->height; ++i)
            if ((image->pixels[i] >> 24) & 0xff) ++opaque;
        XFree(image);
        return opaque;
    }

private:
    Display* m_display;
    Window m_window = 0;
};
