// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the user's files reach the program and leave it. On a desktop system
// they are the system's own files, named by their paths, and nothing more
// is needed (UserFilesDesktop.cpp). A browser page reaches the user's disk
// only through the browser's file chooser and its downloads
// (UserFilesWasm.cpp): the page keeps a file the user gives it, and every
// file it saves, in its memory, in a folder of its own, and hands each
// saved file to the user as a download of the same bytes.

#include <QByteArray>
#include <QString>

// The folder where the page keeps the user's files; empty on a desktop,
// where the user's files stay where the user keeps them.
QString UserFilesFolder();

// Called once a file is saved: the page offers it as a download under its
// name. Nothing on a desktop.
void HandOverSavedFile(const QString &FileName, const QByteArray &Data);

// A path as the user knows it: the page's own folder is not the user's, so
// a file in it is known by its name alone.
QString UserPath(const QString &Path);
