/*
 * Binds keys to viewer commands as plain data, each row also carrying the manual page's words for
 * it, so a changed key needs its text changed in the same row. Press in keys.cpp walks the rows
 * from the top, skips those whose place does not apply and carries out the first match, so order
 * matters: at own size Shift+Right pans, while Right alone fails the first row's modifier test and
 * goes on to the list rows. Unfilled virtualKeys are 0, a code that matches nothing. Ctrl+C may
 * arrive as a letter or as character 3, so its row lists both.
 */
#include "key_table.h"

#include "platform/win.h"

// Shift with an arrow at own size comes before the lists' arrows, which
// match with Shift held too.
const ViewerKeyBinding ViewerKeyBindings[] = {
    {KeyPlace::OwnSize, KC_SHIFT, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}, nullptr, ViewerCommand::Pan,
     ".BR Shift \" with the arrow keys\"",
     "at own size (\\fBz\\fR), moves the view by a quarter of the window, up to the picture's edges."},
    {KeyPlace::PictureList, 0, {VK_RIGHT, VK_SPACE, VK_PAGEDOWN}, nullptr, ViewerCommand::NextPicture,
     ".BR Right \", \" Space \", \" \"Page Down\" \", wheel down\"", "the next picture shown."},
    {KeyPlace::PictureList, 0, {VK_LEFT, VK_BACKSPACE, VK_PAGEUP}, nullptr, ViewerCommand::PreviousPicture,
     ".BR Left \", \" Backspace \", \" \"Page Up\" \", wheel up\"", "the previous picture shown."},
    {KeyPlace::PictureList, 0, {VK_HOME}, nullptr, ViewerCommand::FirstPicture, ".B Home",
     "the first picture of the list shown."},
    {KeyPlace::PictureList, 0, {VK_END}, nullptr, ViewerCommand::LastPicture, ".B End",
     "the last picture of the list shown."},
    {KeyPlace::PictureList, 0, {VK_ENTER, VK_NEWLINE}, nullptr, ViewerCommand::NameButton, ".B Enter",
     "the selected picture shown (the name button)."},
    {KeyPlace::DirectoryList, 0, {VK_RIGHT, VK_DOWN}, nullptr, ViewerCommand::NextEntry,
     ".BR Right \", \" Down", "the next entry selected."},
    {KeyPlace::DirectoryList, 0, {VK_LEFT, VK_UP}, nullptr, ViewerCommand::PreviousEntry,
     ".BR Left \", \" Up", "the previous entry selected."},
    {KeyPlace::DirectoryList, 0, {VK_ENTER, VK_NEWLINE}, nullptr, ViewerCommand::NameButton, ".B Enter",
     "the selected directory or drive entered (the name button)."},
    {KeyPlace::Anywhere, 0, {}, "zZ", ViewerCommand::OwnSize, ".B z",
     "the picture at its own size and back; a picture larger than the window shows its middle part."},
    {KeyPlace::Anywhere, 0, {VK_F11}, "fF", ViewerCommand::FullScreen, ".BR F11 \" or \" f",
     "full screen and back: the picture centred on black, without the buttons."},
    {KeyPlace::Anywhere, KC_CTRL, {}, "cC\x03", ViewerCommand::Copy, ".B Ctrl+C",
     "copies the picture to the clipboard, as a double-click does."},
    {KeyPlace::Anywhere, 0, {VK_ESC}, "qQ", ViewerCommand::Close, ".BR q \", \" Esc", "closes the window."},
};

// Counted from the array, so a new row reaches Press without another edit. It has to follow the
// initializer, because the header declares the array without a size.
const USHORT ViewerKeyBindingCount = sizeof ViewerKeyBindings / sizeof ViewerKeyBindings[0];
