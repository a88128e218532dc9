// The area a grid is laid out over: where the bulk of the boxes lie, not the
// smallest box that holds them all. One stray line 10^12 away would
// otherwise stretch the grid so far that the whole drawing falls into one
// cell. Boxes beyond the area still count in the border cells (the cell of
// a coordinate is clamped), so nothing is lost; they only share those cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "CutGeometry.h"

namespace cutting {

class TLayoutExtent {
public:
    // Boxes are sampled at a fixed stride of their order of adding, so the
    // area depends on the boxes and their order alone.
    void Add(const TCutBox& b) {
        all_.Add(b);
        if (added_++ % stride_ != 0) return;
        sample_.push_back(b);
        if (sample_.size() < 2 * kKeep) return;
        // Keep every other one: the boxes at multiples of the doubled stride.
        for (std::size_t k = 0; 2 * k < sample_.size(); ++k) sample_[k] = sample_[2 * k];
        sample_.resize(sample_.size() / 2);
        stride_ *= 2;
    }

    std::size_t Count() const { return all_.Count(); }

    // The sampled boxes' lower edges from the (k+1)-th lowest up and their
    // upper edges to the (k+1)-th highest, k about a thousandth of the
    // sample and at least one. Every edge of it is an edge of a box added, so
    // a box lies on each border of the grid: no part of the grid holds every
    // box unless the part is the whole grid.
    TCutBox Box() const {
        if (sample_.size() < 3) return all_.Box();
        const std::size_t k = sample_.size() / 1024 + 1;
        std::vector<double> v(sample_.size());
        auto nth = [&](double TCutBox::*edge, std::size_t at) {
            for (std::size_t i = 0; i < sample_.size(); ++i) v[i] = sample_[i].*edge;
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
            return v[at];
        };
        const std::size_t top = sample_.size() - 1 - k;
        return TCutBox{nth(&TCutBox::x0, k), nth(&TCutBox::y0, k), nth(&TCutBox::x1, top), nth(&TCutBox::y1, top)};
    }

private:
    static constexpr std::size_t kKeep = 2048;
    TExtent all_;
    std::vector<TCutBox> sample_;
    std::size_t added_ = 0, stride_ = 1;
};

}  // namespace cutting
