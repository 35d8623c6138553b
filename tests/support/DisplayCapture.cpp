/*
 * Copies a rectangle of the root window into a PNG file. The Xlib functions are looked up at run
 * time, a connection is opened for this one call, and the fetched image is turned pixel by pixel
 * into a wxImage that wxWidgets writes out. The connection is closed again whether or not the
 * saving worked.
 */
#include "DisplayCapture.h"

#include <dlfcn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "Screenshot.h"

namespace
{
// The parts of Xlib used here, from the library loaded with the toolkit (the
// build machines have no X headers).
struct XImageHead
{
    // These fields must keep the order and types of the start of Xlib's XImage, since the
    // library's pointer is read through this struct. It is never created or copied here, so the
    // members after the masks can be left out.
    int width, height, xoffset, format;
    char* data;
    int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel;
    unsigned long red_mask, green_mask, blue_mask;
};
} // namespace

bool SaveDisplayArea(const wxRect& area, const wxString& name)
{
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Root = unsigned long (*)(void*);
    using GetImage = XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
    using GetPixel = unsigned long (*)(XImageHead*, int, int);
    using Destroy = int (*)(void*);
    // The lookup searches what the process has already loaded and gives null for a name it lacks.
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    const auto root = reinterpret_cast<Root>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    const auto getImage = reinterpret_cast<GetImage>(dlsym(RTLD_DEFAULT, "XGetImage"));
    const auto getPixel = reinterpret_cast<GetPixel>(dlsym(RTLD_DEFAULT, "XGetPixel"));
    const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!open || !close || !root || !getImage || !getPixel || !destroy)
        return false;
    void* display = open(nullptr);
    if (display == nullptr)
        return false;
    constexpr int kZPixmap = 2;
    XImageHead* image =
        getImage(display, root(display), area.x, area.y, area.width, area.height, ~0UL, kZPixmap);
    bool saved = false;
    // Fewer than 24 bits cannot hold the three 8-bit channels taken apart below.
    if (image != nullptr && image->bits_per_pixel >= 24)
    {
        wxImage picture(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
            {
                const unsigned long pixel = getPixel(image, x, y);
                // 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                picture.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        // Registered once per process; wxImage owns the handler from then on.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler());
        saved = picture.SaveFile(wxFileName(ScreenshotDir(), name + ".png").GetFullPath(), wxBITMAP_TYPE_PNG);
    }
    if (image != nullptr)
    {
        // XDestroyImage is a macro over the image's own function table.
        destroy(image->data);
        destroy(image);
    }
    close(display);
    return saved;
}
