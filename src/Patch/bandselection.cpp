/*
 * Works out how a rubber-band selection changes between two updates of the band. sharesCorner says
 * whether the old and new areas keep a corner in common, and only in that case are the strips
 * exact. Each branch of strips returns two strips, one for each moving edge, and marks each as
 * select or deselect. The caller applies them in the order given.
 */
#include "bandselection.h"

namespace bandselection {

bool sharesCorner(const Area& o, const Area& n)
{
    // An empty area shares no corner, so a band that starts or collapses is brought up to date
    // whole.
    if (o.isEmpty() || n.isEmpty())
        return false;
    return (o.l == n.l && o.t == n.t) || (o.t == n.t && o.r == n.r) || (o.l == n.l && o.b == n.b) ||
           (o.r == n.r && o.b == n.b);
}

QVector<Strip> strips(const Area& o, const Area& n)
{
    const int l = o.l, t = o.t, r = o.r, b = o.b;
    const int L = n.l, T = n.t, R = n.r, B = n.b;
    auto S = [](int x0, int x1, int y0, int y1) { return Strip{x0, x1, y0, y1, true}; };
    auto D = [](int x0, int x1, int y0, int y1) { return Strip{x0, x1, y0, y1, false}; };

    // Example: old (0,0,10,10), new (0,0,15,12) selects [10,15)x[0,10) and then [0,15)x[10,12),
    // which covers the grown L-shape without overlap.
    if (L == l && T == t) { // top-left corner stayed
        if (R > r && B > b)
            return {S(r, R, t, b), S(L, R, b, B)};
        if (R > r)
            return {S(r, R, T, B), D(l, r, B, b)};
        if (B > b)
            return {S(L, R, b, B), D(R, r, t, b)};
        return {D(R, r, T, B), D(l, r, B, b)};
    }
    // The corner is told only by the edge that did not move, so this is exact only after
    // sharesCorner holds.
    if (T == t) { // top-right corner stayed
        if (L < l && b >= B)
            return {S(L, l, T, B), D(l, r, B, b)};
        if (L < l)
            return {S(L, l, T, b), S(L, R, b, B)};
        if (B < b)
            return {D(l, L, t, B), D(l, R, B, b)};
        return {D(l, L, t, b), S(L, R, b, B)};
    }
    if (L == l) { // bottom-left corner stayed
        if (R > r && T < t)
            return {S(L, R, T, t), S(r, R, t, b)};
        if (R > r)
            return {S(r, R, T, B), D(l, r, t, T)};
        if (T >= t)
            return {D(l, r, t, T), D(R, r, T, B)};
        return {D(R, r, t, b), S(L, R, T, t)};
    }
    // bottom-right corner stayed
    if (L < l && T < t)
        return {S(L, R, T, t), S(L, l, t, b)};
    if (L < l)
        return {S(L, l, T, B), D(l, r, t, T)};
    if (T >= t)
        return {D(l, r, t, T), D(l, L, T, B)};
    return {D(l, L, t, b), S(L, R, T, t)};
}

} // namespace bandselection
