// The X screen that Qt's connection shows the program's windows on: the one
// the display's name gives (":0.1" is screen 1 of display 0), which on a
// display of several screens need not be the first one the connection's
// set-up lists. Windows, pixmaps and pixel values made for another screen
// do not fit the form's window. Known from what the connection holds,
// without asking the server.
#pragma once

struct xcb_connection_t;
struct xcb_screen_t;
struct xcb_setup_t;

struct XScreen
{
    xcb_connection_t *connection = nullptr;
    // Null when the connection leaves the screen in doubt.
    const xcb_screen_t *screen = nullptr;
};

// Qt's X connection and its screen; no connection off X11.
XScreen ApplicationXScreen();

// The screen numbered `number` in a connection's set-up, or null when the
// set-up lists none of that number.
const xcb_screen_t *XScreenAt(const xcb_setup_t *setup, int number);
