#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLFileDropTarget.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Movie/TLMovieEditor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TLMovieViewDelegate;

class TLMovieDocument;

namespace platform {
class Error;
class MovieAsset;
class MoviePlayer;
class UndoManager;
} // namespace platform

// Posted, with the view as sender, after every layout pass of the view (also when the size
// stayed the same).
inline const QString TLMovieSizeChanged = QStringLiteral("TLMovieSizeChanged");
// Posted, with the view as sender, after every edit command (cut, delete, paste, replace, trim),
// also one that changed nothing, and after every undo or redo of the window.
inline const QString TLMovieWasEdited = QStringLiteral("TLMovieWasEdited");
// The view that fills a movie window above its controls bar: shows the window's movie, scaled
// to the content size its delegate answers and turned by the window's transform, and turns
// keys, clicks, the scroll wheel, swipes and dropped files into playback, volume and selection
// changes. It is the movie window's first responder, and the target of the Edit menu: it
// copies, cuts, pastes, deletes, replaces and trims the movie's selection, with undo and redo
// through its window's undo manager (TLMovieEditor).
//
// The view owns no movie: the player belongs to the movie document and the window controller
// hands it over (and takes it away with a null player before the player goes). The picture is
// a child widget, the movie layer: the player's own OpenGL view when the player shows its
// pictures through one, otherwise a widget that paints the player's rendered frames.
//
// Rectangles at this interface are y-up, in points, origin at the bottom-left of the view.
// Selection times are at the movie's scale. A null movie answers zero times and false to every
// question, and every operation on it does nothing.
class TLMovieView : public QWidget, public platform::Responder
{
    Q_OBJECT

public:
    explicit TLMovieView(QWidget *parent = nullptr);
    ~TLMovieView() override;

    // The delegate is not owned; its owner clears it before going away.
    TLMovieViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLMovieViewDelegate *delegate) { m_delegate = delegate; }

    platform::MoviePlayer *movie() const;
    void setMovie(platform::MoviePlayer *movie);
    bool playing() const;
    bool hasSelection() const;
    // Whether the pointer is over the view now.
    bool mouseInMovie() const;

    bool suspendAnimations() const { return m_suspendAnimations; }
    void setSuspendAnimations(bool flag) { m_suspendAnimations = flag; }
    bool suspendLayout() const { return m_suspendLayout; }
    void setSuspendLayout(bool flag) { m_suspendLayout = flag; }
    // What Left, Right and horizontal scrolling move: 0 the current time, 1 the selection
    // start, 2 the selection end; any other value makes them do nothing.
    int arrowKeysExtendPart() const { return m_arrowKeysExtendPart; }
    void setArrowKeysExtendPart(int part) { m_arrowKeysExtendPart = part; }
    // The size of the movie layer after the last layout pass.
    platform::Size contentSize() const { return m_contentSize; }
    void setContentSize(platform::Size size) { m_contentSize = size; }

    // The movie layer's frame (y-up, view coordinates).
    platform::Rect movieFrame() const;
    // Places the movie layer directly (full screen keeps a screen-sized view).
    void setMovieFrame(platform::Rect frame);
    // Turns and mirrors the picture as the window's transform says.
    void setTransform(const TLTransform &transform);
    // The movie layer's transform in y-up terms: the window's quarter turns the opposite way
    // round (a turn of 90 is a layer rotation of -90), its flips unchanged.
    TLTransform movieLayerTransform() const { return m_layerTransform; }
    bool movieLayerHidden() const;

    // Fits the movie layer to the delegate's content size, centred, on whole pixels, and posts
    // TLMovieSizeChanged; nothing while layout is suspended.
    void layoutMovie();

    void play(QObject *sender = nullptr);
    void pause(QObject *sender = nullptr);
    void gotoBeginning(QObject *sender = nullptr);
    void gotoEnd(QObject *sender = nullptr);
    void nudgeTimeBackward();
    void nudgeTimeForward();
    // Move one edge of the selection by a frame; the playhead follows the edge. The end never
    // steps back past the start, nor the start forward past the end.
    void extendSelectionStartForward(bool forward);
    void extendSelectionEndForward(bool forward);
    // A start after the end moves the end to it, an end before the start moves the start.
    void setSelectionStart(const platform::MediaTime &time);
    void setSelectionEnd(const platform::MediaTime &time);
    void selectAll(QObject *sender = nullptr);
    void selectNone(QObject *sender = nullptr);

    // The lower-cased keys of the main menu's skip items (tag 0) that scan while held; empty
    // when the menu has no such item. Read on first use and again when the shortcuts change.
    static QString scanBackwardKey();
    static QString scanForwardKey();
    static void keyboardShortcutsChanged();

    // --- Editing ---------------------------------------------------------------------------------
    // The Edit menu's actions "copy:", "cut:", "paste:", "delete:", "replace:", "trim:",
    // "selectAll:" and "selectNone:" are answered by name; the editor edits the movie of the
    // window's document.
    TLMovieEditor *editor() const { return m_editor; }
    bool validateMenuItem(platform::MenuItem *item) override;

    // Where dropped files go; by default the application opens them.
    void setFileOpener(TLFileDropTarget::FileOpener opener) { m_fileDrop.setFileOpener(std::move(opener)); }

Q_SIGNALS:
    // After the movie layer painted a picture of the movie (pictures rendered in software).
    void movieFrameShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void makeMovieLayer();
    // Places the movie layer in the movie frame and shows it while there are pictures to show.
    void updateMovieLayer();
    void addEditActions();
    TLMovieDocument *movieDocument() const;
    // Shows the movie layer when the movie has a length, hides it otherwise, and posts
    // TLMovieWasEdited.
    void performedEdit();

    void setNeedsLayout();
    bool handleKey(QKeyEvent *event);
    void arrowKey(bool forward, bool flash);
    void changeVolumeBy(float delta, bool unmute);
    void setSelection(const platform::MediaTime &start, const platform::MediaTime &end);
    void swipe(double horizontalDelta);
    void modifiersChanged(Qt::KeyboardModifiers modifiers);

    TLMovieViewDelegate *m_delegate = nullptr;
    TLMovieEditor *m_editor = nullptr;
    QPointer<platform::MoviePlayer> m_movie;
    QPointer<QWidget> m_movieLayer;
    TLTransform m_layerTransform;
    platform::Size m_contentSize;
    platform::Rect m_movieFrame;
    TLFileDropTarget m_fileDrop;
    int m_arrowKeysExtendPart = 0;
    bool m_suspendAnimations = false;
    bool m_suspendLayout = false;
    bool m_layoutPending = false;
    // The movie has a length to show (an open movie, not emptied by an edit).
    bool m_movieHasPictures = false;
};
