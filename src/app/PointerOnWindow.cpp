// PointerOnWindow.cpp - whether the display's pointer rests on a window
#include "PointerOnWindow.h"

#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "GtkFunction.h"

// Named: a unity build puts this beside other files' toolkit calls.
namespace pointer_on_window
{
struct Toolkit
{
    void* (*display)(void*) = GtkFunction<void* (*)(void*)>("gtk_widget_get_display");
    void* (*seat)(void*) = GtkFunction<void* (*)(void*)>("gdk_display_get_default_seat");
    void* (*pointer)(void*) = GtkFunction<void* (*)(void*)>("gdk_seat_get_pointer");
    void* (*windowOf)(void*) = GtkFunction<void* (*)(void*)>("gdk_device_get_last_event_window");
    void (*userData)(void*, void**) = GtkFunction<void (*)(void*, void**)>("gdk_window_get_user_data");
    int (*isAncestor)(void*, void*) = GtkFunction<int (*)(void*, void*)>("gtk_widget_is_ancestor");

    bool Complete() const { return display && seat && pointer && windowOf && userData && isAncestor; }
};

const Toolkit& Gtk()
{
    static const Toolkit toolkit;
    return toolkit;
}
} // namespace pointer_on_window

bool IsPointerOnWindow(const wxWindow* window)
{
    if (!window || !window->IsShownOnScreen())
        return false;
    void* widget = window->GetHandle();
    const pointer_on_window::Toolkit& gtk = pointer_on_window::Gtk();
    if (!widget || !gtk.Complete())
        return window->GetScreenRect().Contains(wxGetMousePosition());
    void* seat = gtk.seat(gtk.display(widget));
    void* pointer = seat ? gtk.pointer(seat) : nullptr;
    // The innermost window under the pointer as the toolkit keeps it from
    // the display's events, at no cost of a question to the display for
    // every row update; none over another program's window.
    void* under = pointer ? gtk.windowOf(pointer) : nullptr;
    if (!under)
        return false;
    void* owner = nullptr;
    gtk.userData(under, &owner);
    return owner && (owner == widget || gtk.isAncestor(owner, widget));
}
