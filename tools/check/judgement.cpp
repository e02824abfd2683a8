/*
 * Boils an analysis down to one outcome, testing for no exit first, then no way, then too few hit
 * points, so the earliest obstacle wins; an odd start square is recorded beside the outcome and
 * never changes it.
 */
#include "judgement.h"

#include "level/tile.h"

namespace check {

Judgement judge(const Grid& g, const Playability& play) {
    Judgement j;
    j.play = play;
    if (g.types.empty()) return j;
    if (!g.inside(g.startX, g.startY))
        j.start = StartFault::OutsideGrid;
    else if (g.type(g.startX, g.startY) == Wall)
        j.start = StartFault::OnWall;
    j.playerMarks = g.count(PlayerMark);
    if (!play.hasExit)
        j.outcome = Outcome::NoExit;
    else if (!play.reachable)
        j.outcome = Outcome::NoWay;
    else if (play.leastHp > kMaxHp)
        j.outcome = Outcome::NotAlive;
    else
        j.outcome = Outcome::Finishable;
    return j;
}

Judgement judge(const Grid& g) {
    if (g.types.empty()) return Judgement{};
    return judge(g, analyse(g));
}

}  // namespace check
