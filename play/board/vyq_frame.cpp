/*
 * Sends both the move and the refresh through virtual methods, so an override redirects them.
 */
#include "play/board/vyq_frame.h"

#include "play/board/vyq_block.h"

void VYQFrame::SnapToGrid() { transform()->set_position(GetSnappedPosition()); }

eng::Vector3 VYQFrame::GetSnappedPosition() const { return VYQBlock::RoundPostion(transform()->position(), 2.0f); }

void VYQFrame::UpdateDisplay() { SnapToGrid(); }
