// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Fixed-position controls that follow their parent's edges: each child of
// Parent with a dynamic property "anchors" ("left,top,right,bottom", any
// subset) keeps its distance to the named edges when Parent is resized.
// DesignSize is the parent's size that the children's positions were drawn for.

class QSize;
class QWidget;

void AnchorChildren(QWidget *Parent, const QSize &DesignSize);
