// The cations of one bonding run, which the bond rule needs for the pairs of two metals of one
// element (dependsOnCations): both bonding paths mark them the same way before asking it again.
#pragma once

#include <cstdint>         // atom keys, site ids
#include <unordered_set>   // marked atoms and sites

// A cation is a metal that a pair typed by the rule joins to an anion (cationOfPair), and every
// atom of a site one of whose atoms is one: all images of a site share its periodic environment,
// while a view may show the anions of some of them only.
class CationMarks {
public:
    // Marks the metal of the pair when cationOfPair names one. Atom keys are the caller's (list
    // positions, entity ids), one per atom.
    void notePair(std::uint32_t a, std::uint32_t b, std::uint8_t za, std::uint8_t zb, int type);

    // Extends the marks to the sites of the marked atoms; siteOf(atom key) gives a site id, 0 for
    // none. Call once, after the last notePair.
    template<typename SiteOf>
    void spreadOverSites(SiteOf siteOf)
    {
        for (const std::uint32_t atom : atoms_)
            if (const std::uint32_t site = siteOf(atom); site != 0)
                sites_.insert(site);
    }

    // Whether the atom (of that site, 0 for none) is a cation.
    bool isCation(std::uint32_t atom, std::uint32_t site) const
    {
        return atoms_.contains(atom) || (site != 0 && sites_.contains(site));
    }

    bool empty() const { return atoms_.empty(); }

private:
    std::unordered_set<std::uint32_t> atoms_;
    std::unordered_set<std::uint32_t> sites_;
};
