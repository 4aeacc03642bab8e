#pragma once

#include "Graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TForm;

// What every component of a form shares: its widget, place, font and enter event. A control
// draws in its form's font, also one set later, until it is given a font of its own.
class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFont& font);
    void SetCursor(TCursor cursor);
    QWidget* Widget() const { return widget_; }

    // Runs when the form's active control changes to this one.
    std::function<void()> OnEnter;

protected:
    TControl(TForm& owner, QWidget* widget);

private:
    TForm& owner_;
    QWidget* widget_;
};

// A top-level window that knows its controls and follows its active control.
class TForm {
public:
    TForm();
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    void SetCaption(const std::string& caption);
    // Place and outer size, frame included. The size is kept; the place where the window
    // fits the screen, else the window is moved so that as much as possible shows.
    void SetBounds(int left, int top, int width, int height);
    void SetColor(TColor color);
    // The font of every control that has none of its own.
    void SetFont(const TFont& font);

    void Show();
    QWidget* Widget() const { return window_.get(); }

    // Asked before the window closes; false, or an error it raises, keeps it open.
    std::function<bool()> OnCloseQuery;

private:
    friend class TControl;
    void Register(TControl& control);
    void Unregister(TControl& control);
    void FocusChanged(QWidget* now);
    TControl* ControlOf(QWidget* widget) const;

    class Window;
    std::unique_ptr<QWidget> window_;
    std::vector<TControl*> controls_;  // in creation order, which is also the tab order
    TControl* active_ = nullptr;
};
