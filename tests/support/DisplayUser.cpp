/*
 * Drives and reads an X display over a private connection, independent of the toolkit's. The
 * needed functions are resolved together into one shared table at first use, and the connection is
 * opened only if the table is complete. Each method then checks the connection first and gives an
 * empty or false result without one. Queries about windows swap in a lenient error handler for
 * their duration, since a window may vanish at any moment. Input goes out as XTest events,
 * followed by a sync so that the server has taken them before the method returns.
 */
#include "DisplayUser.h"

#include <cstring>
#include <dlfcn.h>

// Named: a unity build puts this beside DisplayCapture's helpers.
namespace display_user
{
// The parts of Xlib and its test extension used here, from the libraries
// loaded with the toolkit (the build machines have no X headers).
struct XImageHead
{
    // Must match the start of Xlib's XImage field by field, as the library's pointers are read
    // through it. The later members are left out, so the struct may be used through a pointer but
    // not copied or allocated.
    int width, height, xoffset, format;
    char* data;
    int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel;
    unsigned long red_mask, green_mask, blue_mask;
};

// F has to be the exact C signature; nothing checks it against the function found. An unknown name
// gives null.
template <class F> F Xlib(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Building the object does all the lookups through the member initialisers. A missing function
// leaves its pointer null, and Complete() has to be asked before the pointers are called.
struct Calls
{
    void* (*open)(const char*) = Xlib<void* (*)(const char*)>("XOpenDisplay");
    int (*close)(void*) = Xlib<int (*)(void*)>("XCloseDisplay");
    unsigned long (*root)(void*) = Xlib<unsigned long (*)(void*)>("XDefaultRootWindow");
    XImageHead* (*getImage)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) =
        Xlib<XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int)>(
            "XGetImage");
    unsigned long (*getPixel)(XImageHead*, int,
                              int) = Xlib<unsigned long (*)(XImageHead*, int, int)>("XGetPixel");
    int (*free)(void*) = Xlib<int (*)(void*)>("XFree");
    int (*getGeometry)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                       unsigned*) = Xlib<int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*,
                                                 unsigned*, unsigned*, unsigned*)>("XGetGeometry");
    int (*translate)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*) =
        Xlib<int (*)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*)>(
            "XTranslateCoordinates");
    // The handler's type is flattened to void* both ways, which is enough to install one and put
    // the old one back.
    void* (*errorHandler)(void*) = Xlib<void* (*)(void*)>("XSetErrorHandler");
    unsigned long (*keysym)(const char*) = Xlib<unsigned long (*)(const char*)>("XStringToKeysym");
    unsigned char (*keycode)(void*, unsigned long) =
        Xlib<unsigned char (*)(void*, unsigned long)>("XKeysymToKeycode");
    int (*fakeKey)(void*, unsigned, int,
                   unsigned long) = Xlib<int (*)(void*, unsigned, int, unsigned long)>("XTestFakeKeyEvent");
    int (*fakeMotion)(void*, int, int, int, unsigned long) =
        Xlib<int (*)(void*, int, int, int, unsigned long)>("XTestFakeMotionEvent");
    int (*fakeButton)(void*, unsigned, int, unsigned long) =
        Xlib<int (*)(void*, unsigned, int, unsigned long)>("XTestFakeButtonEvent");
    int (*sync)(void*, int) = Xlib<int (*)(void*, int)>("XSync");
    unsigned long (*intern)(void*, const char*,
                            int) = Xlib<unsigned long (*)(void*, const char*, int)>("XInternAtom");
    using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    GetProperty getProperty = Xlib<GetProperty>("XGetWindowProperty");

    bool Complete() const
    {
        return open && close && root && getImage && getPixel && free && getGeometry && translate &&
               errorHandler && keysym && keycode && fakeKey && fakeMotion && fakeButton && sync && intern &&
               getProperty;
    }
};

const Calls& X()
{
    // Resolved once, at the first call, so the X libraries and the test extension must be loaded
    // by then.
    static const Calls calls;
    return calls;
}

// A window that went away meanwhile is an answer ("unknown"), not the end
// of the test process, which Xlib's default error handler would bring.
int IgnoreError(void*, void*)
{
    // Xlib ignores the value. That the handler returns at all is what keeps the process alive.
    return 0;
}
} // namespace display_user

using display_user::X;

DisplayUser::DisplayUser(const std::string& display)
{
    // A missing function and an unreachable display end the same way: m_display stays null and
    // IsOpen() is false.
    if (X().Complete())
        m_display = X().open(display.c_str());
}

DisplayUser::~DisplayUser()
{
    if (m_display != nullptr)
        X().close(m_display);
}

wxRect DisplayUser::WindowArea(unsigned long window) const
{
    if (m_display == nullptr)
        return wxRect();
    // The handler is one setting for the whole process, the toolkit's connection included, so the
    // previous one is kept and restored below.
    void* const previous = X().errorHandler(reinterpret_cast<void*>(&display_user::IgnoreError));
    unsigned long root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    wxRect area;
    // The geometry's x and y are relative to the parent window, often a frame of the window
    // manager, so they are overwritten by translating the window's own corner to the root. A
    // client at 0,20 inside a frame at 100,50 gives 100,70. Width and height leave out the border.
    if (X().getGeometry(m_display, window, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
        X().translate(m_display, window, root, 0, 0, &x, &y, &child) != 0)
        area = wxRect(x, y, static_cast<int>(width), static_cast<int>(height));
    // An error still on its way has to arrive while IgnoreError is installed, so the sync must
    // come before the restore.
    X().sync(m_display, 0);
    X().errorHandler(previous);
    return area;
}

std::vector<long> DisplayUser::Numbers(unsigned long window, const std::string& property) const
{
    std::vector<long> numbers;
    if (m_display == nullptr)
        return numbers;
    void* const previous = X().errorHandler(reinterpret_cast<void*>(&display_user::IgnoreError));
    constexpr unsigned long kAnyType = 0;
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 1024 numbers are read and a longer property is
    // cut there. The 0 given to the atom lookup creates an unknown name, which then simply has no
    // value on the window. A result of 0 is success.
    if (X().getProperty(m_display, window == 0 ? X().root(m_display) : window,
                        X().intern(m_display, property.c_str(), 0), 0, 1024, 0, kAnyType, &type, &format,
                        &count, &after, &data) == 0 &&
        data != nullptr && format == 32)
    {
        // Items of 32 bits come as C longs.
        const long* items = reinterpret_cast<const long*>(data);
        // Where long has 64 bits, each item takes 8 bytes in this buffer although the property
        // holds 32, so reading it as uint32_t would give wrong numbers.
        numbers.assign(items, items + count);
    }
    // Outside the branch above, since a property of 8-bit or 16-bit items is rejected there but
    // still brings a buffer to free.
    if (data != nullptr)
        X().free(data);
    X().sync(m_display, 0);
    X().errorHandler(previous);
    return numbers;
}

std::vector<uint32_t> DisplayUser::Read(const wxRect& area) const
{
    std::vector<uint32_t> pixels;
    if (m_display == nullptr || area.IsEmpty())
        return pixels;
    constexpr int kZPixmap = 2;
    display_user::XImageHead* image =
        X().getImage(m_display, X().root(m_display), area.x, area.y, static_cast<unsigned>(area.width),
                     static_cast<unsigned>(area.height), ~0UL, kZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    // A byte order of 0 means least significant byte first. Together with these masks a pixel in
    // memory is already 0xRRGGBB with a spare top byte; other layouts go through XGetPixel one
    // pixel at a time.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                        image->green_mask == 0xff00 && image->blue_mask == 0xff && image->byte_order == 0;
    for (int y = 0; y < area.height; ++y)
    {
        // The target rows are packed: with a width of 100, row 2 starts at index 200. The source
        // rows advance by bytes_per_line instead, which may include padding.
        uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(area.width);
        if (direct)
        {
            // The server's own order (least significant byte first), as this
            // machine's: copied a row at a time.
            std::memcpy(row,
                        image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line),
                        static_cast<size_t>(area.width) * sizeof(uint32_t));
            // The spare byte has no defined content, and left in place it could make equal colours
            // compare as different.
            for (int x = 0; x < area.width; ++x)
                row[x] &= 0xffffff;
        }
        else
            for (int x = 0; x < area.width; ++x)
                row[x] = static_cast<uint32_t>(X().getPixel(image, x, y) & 0xffffff);
    }
    // XDestroyImage is a macro over the image's own function table.
    X().free(image->data);
    // The struct goes last, because the pointer to the pixel data is read from it.
    X().free(image);
    return pixels;
}

bool DisplayUser::PressKeys(const std::vector<std::string>& names) const
{
    if (m_display == nullptr)
        return false;
    // All names are resolved before the first key goes down, so an unknown one returns false with
    // nothing pressed and no modifier left held.
    std::vector<unsigned> codes;
    for (const std::string& name : names)
    {
        const unsigned long keysym = X().keysym(name.c_str());
        const unsigned code = keysym == 0 ? 0 : X().keycode(m_display, keysym);
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    for (const unsigned code : codes)
        X().fakeKey(m_display, code, 1, 0);
    // {"Alt_L", "F5"} goes Alt down, F5 down, F5 up, Alt up, so the modifier is held for the whole
    // stroke.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        X().fakeKey(m_display, *code, 0, 0);
    X().sync(m_display, 0);
    return true;
}

bool DisplayUser::Click(int x, int y) const
{
    if (m_display == nullptr)
        return false;
    // A button event carries no position of its own, so the motion has to come first. The -1 keeps
    // to the pointer's current screen.
    X().fakeMotion(m_display, -1, x, y, 0);
    X().fakeButton(m_display, 1, 1, 0);
    X().fakeButton(m_display, 1, 0, 0);
    // Waits until the server has processed the events, not until the program under the pointer has
    // reacted to them.
    X().sync(m_display, 0);
    return true;
}

bool DisplayUser::MoveTo(int x, int y) const
{
    if (m_display == nullptr)
        return false;
    X().fakeMotion(m_display, -1, x, y, 0);
    X().sync(m_display, 0);
    return true;
}

bool DisplayUser::Press(int x, int y) const
{
    if (m_display == nullptr)
        return false;
    X().fakeMotion(m_display, -1, x, y, 0);
    // The button stays down on the display, for other programs too, until Release is called.
    X().fakeButton(m_display, 1, 1, 0);
    X().sync(m_display, 0);
    return true;
}

bool DisplayUser::Release() const
{
    if (m_display == nullptr)
        return false;
    // Sent without a motion, so a drag ends where the last MoveTo left the pointer.
    X().fakeButton(m_display, 1, 0, 0);
    X().sync(m_display, 0);
    return true;
}
