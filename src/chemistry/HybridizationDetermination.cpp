// Hybridization determination.
//
//   tables .............. hybridizationForShape, hybridizationForTerminalAtom
//   site copies ......... SiteCopies, writeCode
//   environments ........ Environment, gatherEnvironment
//   determination ....... EnvironmentSource, judgeAtom, determineHybridization,
//                         DetermineHybridizationCommand::execute, hybridizationOfEachAtom
#include "chemistry/HybridizationDetermination.h"

#include <algorithm>      // std::stable_sort, std::min
#include <array>          // singular values
#include <cmath>          // std::exp, std::abs
#include <cstring>        // environments compared bit for bit
#include <memory>         // std::unique_ptr
#include <mutex>          // std::unique_lock, std::lock_guard
#include <shared_mutex>   // std::shared_lock
#include <span>           // a site's records
#include <unordered_map>  // per-run indexes
#include <unordered_set>  // sites seen

#include "chemistry/BondManager.h"                   // BondEntity, BondsOfAtomIndex
#include "chemistry/BondRule.h"                      // bondValenceR0Table
#include "chemistry/ElementClassification.h"         // elementPeriod, elementGroup, isLanthanide, isActinide
#include "chemistry/BondDetermination.h"             // bondWorkerThreads
#include "threads/ParallelRanges.h"                // parallelForChunks
#include "chemistry/PeriodicConnectivity.h"          // PeriodicBondRecord
#include "kernel/shapes/ReferenceShape.h"   // referenceShapesForCoordination
#include "scene/Structure.h"                         // Structure
#include "scene/bonds/BondType.h"                    // isWeakInteraction
#include "scene/contexts/StructureContexts.h"        // isValidPeriodicCell, getUnitCellContext

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

Hybridization hybridizationForShape(std::uint8_t shape, std::uint8_t period, std::uint8_t group,
                                    bool transitionMetal)
{
    using H = Hybridization;
    const bool light = period <= 2;
    switch (static_cast<ReferenceShape>(shape)) {
    case ReferenceShape::L2: return period >= 3 && group >= 15 ? H::Dsp3 : H::Sp;
    case ReferenceShape::VT2: return H::Sp3;
    case ReferenceShape::VOC2: return transitionMetal ? H::D2sp3 : H::Sp3;
    case ReferenceShape::VTP2: return H::Sp2;
    case ReferenceShape::TP3: return H::Sp2;
    case ReferenceShape::VT3: return H::Sp3;
    case ReferenceShape::FacVOC3: return light ? H::Sp3 : (transitionMetal ? H::D2sp3 : H::Sp3);
    case ReferenceShape::MerVOC3: return light ? H::Sp3 : (transitionMetal ? H::D2sp3 : H::Dsp3);
    case ReferenceShape::SP4: return light ? H::Sp3 : (transitionMetal ? H::Dsp2 : H::D2sp3);
    case ReferenceShape::T4: return H::Sp3;
    case ReferenceShape::SS4:
    case ReferenceShape::VTBPY4:
    case ReferenceShape::TBPY5:
    case ReferenceShape::JTBPY5: return light ? H::Sp3 : H::Dsp3;
    case ReferenceShape::VOC5:
    case ReferenceShape::SPY5:
    case ReferenceShape::OC6: return light ? H::Sp3 : H::D2sp3;
    case ReferenceShape::TPR6: return transitionMetal ? H::D2sp3 : H::Unspecified;
    case ReferenceShape::PBPY7:
    case ReferenceShape::JPBPY7: return light ? H::Sp3 : H::D3sp3;
    default: return H::Other;   // PP-5, HP-6, PPY-6, JPPY-6, HP-7, HPY-7, COC-7, CTPR-7, JETPY-7
    }
}

Hybridization hybridizationForTerminalAtom(std::uint8_t element, std::uint8_t neighbour, float d)
{
    const std::uint8_t group = elementGroup(element);
    if (group == 17)
        return Hybridization::Sp3;
    if (!(d > 0.0f))
        return Hybridization::Other;
    if (group != 15 && group != 16)
        return Hybridization::Other;
    const float r0 = bondValenceR0Table[element & 0x7Fu][neighbour & 0x7Fu];
    if (r0 <= 0.0f)
        return Hybridization::Sp3;   // no parameter for the pair
    // exp((R0 − d) / 0.37) in single precision, compared in double.
    const double s = static_cast<double>(std::exp((r0 - d) * 2.7027028f));
    if (s <= 1.35)
        return Hybridization::Sp3;
    if (group == 16)
        return Hybridization::Sp2;
    return s <= 2.2 ? Hybridization::Sp2 : Hybridization::Sp;
}

// ---------------------------------------------------------------------------------------------
// Site copies
// ---------------------------------------------------------------------------------------------

namespace {

// The copies of every site that receive its code: the first asymmetric-unit atom of the site,
// then its unit-cell atoms, then its scene atoms, each in list order. Built once per run, so that
// writing a code costs the site's own copies rather than a walk over every list.
class SiteCopies {
public:
    explicit SiteCopies(Structure& structure)
    {
        const EntityLists::List sites = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
        const EntityLists::List cell = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
        const EntityLists::List scene = structure.entityLists.copyOf(&EntityLists::allAtoms);
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : sites) {
            const std::uint32_t site = AtomEntity(&structure, e).getSiteId();
            if (site != 0 && asymmetricUnitSeen_.insert(site).second)
                bySite_[site].push_back(e);
        }
        for (const EntityLists::List* list : {&cell, &scene})
            for (const entt::entity e : *list) {
                const std::uint32_t site = AtomEntity(&structure, e).getSiteId();
                if (site != 0)
                    bySite_[site].push_back(e);
            }
    }

    const std::vector<entt::entity>& of(std::uint32_t site) const
    {
        const auto it = bySite_.find(site);
        return it == bySite_.end() ? none_ : it->second;
    }

private:
    std::unordered_map<std::uint32_t, std::vector<entt::entity>> bySite_;
    std::unordered_set<std::uint32_t> asymmetricUnitSeen_;
    std::vector<entt::entity> none_;
};

void writeCode(Structure& structure, entt::entity atom, const std::vector<entt::entity>& copies,
               std::uint32_t site, Hybridization code)
{
    std::unique_lock hold(structure.lock);
    if (site == 0) {
        AtomEntity(&structure, atom).setHybridization(static_cast<std::uint8_t>(code));
        return;
    }
    for (const entt::entity e : copies)
        if (structure.registry.valid(e))
            AtomEntity(&structure, e).setHybridization(static_cast<std::uint8_t>(code));
}

std::uint32_t siteIdOf(Structure& structure, entt::entity atom)
{
    std::shared_lock hold(structure.lock);
    return AtomEntity(&structure, atom).getSiteId();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Environments
// ---------------------------------------------------------------------------------------------

namespace {

// The counted records of the judged atoms as periodicBondsOfAtom gives them (in table order,
// shifts seen from the atom), built in one pass over the table for those atoms only. The weak and
// untyped records, most of a table of every contact within 5 Å, never enter an environment and
// are left out here.
class PeriodicBondsIndex {
public:
    PeriodicBondsIndex(PeriodicConnectivity& table, const std::vector<entt::entity>& atoms)
    {
        ids_.reserve(atoms.size());
        for (const entt::entity e : atoms)
            ids_.push_back(entt::to_integral(e));
        // Slots by entity index (dense in a registry), the first listing of an atom winning; a
        // record's id finds its slot only when the whole id, version included, matches. A listed
        // id that shares its index with an earlier one (a stale id beside the live one) goes to
        // the overflow.
        std::size_t largest = 0;
        for (const entt::entity e : atoms)
            largest = std::max<std::size_t>(largest, entt::to_entity(e));
        slotPlusOne_.assign(atoms.empty() ? 0 : largest + 1, 0);
        for (std::size_t k = 0; k < atoms.size(); ++k) {
            std::uint32_t& slot = slotPlusOne_[entt::to_entity(atoms[k])];
            if (slot == 0)
                slot = static_cast<std::uint32_t>(k + 1);
            else if (ids_[slot - 1] != ids_[k])
                overflow_.emplace(ids_[k], k);
        }
        // Each slot's records in one block, in table order: counted first, then placed.
        std::lock_guard lock(table.mutex);
        start_.assign(atoms.size() + 1, 0);
        forEachCounted(table, [&](std::size_t slot, const PeriodicBondRecord&, bool) { ++start_[slot + 1]; });
        for (std::size_t k = 0; k < atoms.size(); ++k)
            start_[k + 1] += start_[k];
        records_.resize(start_.back());
        std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
        forEachCounted(table, [&](std::size_t slot, const PeriodicBondRecord& record, bool partnerSide) {
            PeriodicBondRecord& placed = records_[fill[slot]++];
            placed = record;
            if (partnerSide)
                for (std::int8_t& shift : placed.shift)
                    shift = static_cast<std::int8_t>(-shift);
        });
    }

    std::span<const PeriodicBondRecord> of(entt::entity atom) const
    {
        const std::size_t slot = slotOf(entt::to_integral(atom));
        if (slot == kNone)
            return {};
        return std::span<const PeriodicBondRecord>(records_).subspan(start_[slot], start_[slot + 1] - start_[slot]);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t slotOf(std::uint32_t id) const
    {
        const std::size_t index = entt::to_entity(entt::entity{id});
        if (index >= slotPlusOne_.size() || slotPlusOne_[index] == 0)
            return kNone;
        const std::size_t slot = slotPlusOne_[index] - 1;
        if (ids_[slot] == id)
            return slot;
        const auto it = overflow_.find(id);
        return it == overflow_.end() ? kNone : it->second;
    }

    // visit(slot, record, partnerSide) for each counted record of a listed atom: as its atom, then
    // (unless it is the atom's own image) as its partner.
    template <typename Visit>
    void forEachCounted(const PeriodicConnectivity& table, Visit&& visit) const
    {
        for (const PeriodicBondRecord& record : table.records) {
            if (isWeakInteraction(record.type))
                continue;
            if (const std::size_t slot = slotOf(record.atom); slot != kNone)
                visit(slot, record, false);
            if (record.partner == record.atom)
                continue;
            if (const std::size_t slot = slotOf(record.partner); slot != kNone)
                visit(slot, record, true);
        }
    }

    std::vector<std::uint32_t> ids_;            // the listed atoms' whole ids
    std::vector<std::uint32_t> slotPlusOne_;
    std::unordered_map<std::uint32_t, std::size_t> overflow_;
    std::vector<std::size_t> start_;            // per slot, into records_; one more at the end
    std::vector<PeriodicBondRecord> records_;
};

// The centre first, then one point per counted bond in bond order; d is the length of the last.
struct Environment {
    std::vector<Vec3d> points;
    std::vector<std::uint8_t> elements;
    float lastLength = 0.0f;

    void reset()
    {
        points.clear();
        elements.clear();
        lastLength = 0.0f;
    }
    std::size_t coordinationNumber() const { return points.empty() ? 0 : points.size() - 1; }
};

// The caller holds the structure lock (shared).
void gatherPeriodicEnvironment(Structure& structure, const PeriodicBondsIndex& index, const Mat3d& a,
                               entt::entity centre, Environment& env)
{
    for (const PeriodicBondRecord& record : index.of(centre)) {
        if (isWeakInteraction(record.type))
            continue;
        const entt::entity bonded{record.atom == entt::to_integral(centre) ? record.partner : record.atom};
        if (!structure.registry.valid(bonded))
            continue;
        const AtomEntity other(&structure, bonded);
        const std::array<double, 3> f = other.getFractionalCoordinate();
        const Vec3d shifted{f[0] + record.shift[0], f[1] + record.shift[1], f[2] + record.shift[2]};
        env.points.push_back(multiplyMatrix3(a, shifted));
        env.elements.push_back(other.getElement());
        env.lastLength = std::abs(record.distance);
    }
}

// The caller holds the structure lock (shared).
void gatherBondEnvironment(Structure& structure, const BondsOfAtomIndex& index, entt::entity centre,
                           Environment& env)
{
    for (const entt::entity b : index.of(centre)) {
        const BondEntity bond(&structure, b);
        if (isWeakInteraction(bond.getType()))
            continue;
        const entt::entity bonded = bond.getAtomA() == centre ? bond.getAtomB() : bond.getAtomA();
        if (bonded == entt::null || !structure.registry.valid(bonded))
            continue;
        const AtomEntity other(&structure, bonded);
        const std::array<double, 3> p = other.getCoordinate();
        env.points.push_back({p[0], p[1], p[2]});
        env.elements.push_back(other.getElement());
        env.lastLength = std::abs(bond.getLength());
    }
}

// Each reference polyhedron as loadReferenceShape centres it, with its singular values, made once:
// every judged site loads the shapes of its coordination number and bounds them.
struct LoadedShape {
    std::vector<Vec3d> centred;
    std::array<double, 3> sigma{};
};

const LoadedShape& loadedReferenceShape(ReferenceShape shape)
{
    static const std::vector<LoadedShape> table = [] {
        std::vector<LoadedShape> shapes(256);
        for (int k = 1; k < 256; ++k) {
            const auto s = static_cast<ReferenceShape>(k);
            if (referenceShapeCoordinates(s).size() < 2)
                continue;
            ShapeMeasureCalculator c;
            loadReferenceShape(c, s);
            shapes[static_cast<std::size_t>(k)] = {c.referencePoints, pointSetSingularValues(c.referencePoints)};
        }
        return shapes;
    }();
    return table[static_cast<std::uint8_t>(shape)];
}

// referenceShapesForCoordination for CN 0 to 7, listed once.
const std::vector<ReferenceShape>& shapesForCoordination(std::size_t cn)
{
    static const std::array<std::vector<ReferenceShape>, 8> lists = [] {
        std::array<std::vector<ReferenceShape>, 8> byCount;
        for (std::size_t k = 0; k < byCount.size(); ++k)
            byCount[k] = referenceShapesForCoordination(static_cast<std::uint8_t>(k));
        return byCount;
    }();
    static const std::vector<ReferenceShape> none;
    return cn < lists.size() ? lists[cn] : none;
}

// The codes of the environments judged so far in one run, by the centre's element and the centred
// points bit for bit. The shape search sees nothing else of a site, so an equal key has an equal
// answer: a large P 1 model or a supercell repeats many environments exactly (about half of the
// sites of a grid from a file's rounded coordinates). Shared by the workers; two that meet a new
// environment at once both judge it and agree.
class ShapeAnswers {
public:
    static constexpr std::size_t kMaxPoints = 8;   // the centre and up to seven ligands
    static constexpr std::size_t kMaxAnswers = std::size_t{1} << 16;

    struct Key {
        std::uint8_t element = 0;
        std::uint8_t count = 0;
        std::array<Vec3d, kMaxPoints> points{};

        bool operator==(const Key& other) const
        {
            return element == other.element && count == other.count &&
                   std::memcmp(points.data(), other.points.data(), count * sizeof(Vec3d)) == 0;
        }
    };

    // False when the environment does not fit a key (no answer is kept for it).
    static bool keyOf(std::uint8_t element, const std::vector<Vec3d>& centred, Key& key)
    {
        if (centred.size() > kMaxPoints)
            return false;
        key.element = element;
        key.count = static_cast<std::uint8_t>(centred.size());
        std::memcpy(key.points.data(), centred.data(), centred.size() * sizeof(Vec3d));
        return true;
    }

    bool find(const Key& key, Hybridization& code) const
    {
        std::lock_guard hold(mutex_);
        const auto it = answers_.find(key);
        if (it == answers_.end())
            return false;
        code = it->second;
        return true;
    }

    // Up to kMaxAnswers environments are kept (some 16 MB), so that a model of millions of
    // distinct sites does not hold a second copy of its environments; later ones are searched.
    void keep(const Key& key, Hybridization code)
    {
        std::lock_guard hold(mutex_);
        if (answers_.size() < kMaxAnswers)
            answers_.emplace(key, code);
    }

private:
    struct Hash {
        std::size_t operator()(const Key& key) const
        {
            // FNV-1a over the element, the count and the points' bytes.
            std::uint64_t h = 1469598103934665603ull;
            const auto mix = [&h](const unsigned char* bytes, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    h = (h ^ bytes[i]) * 1099511628211ull;
            };
            mix(&key.element, 1);
            mix(&key.count, 1);
            mix(reinterpret_cast<const unsigned char*>(key.points.data()), key.count * sizeof(Vec3d));
            return static_cast<std::size_t>(h);
        }
    };

    mutable std::mutex mutex_;
    std::unordered_map<Key, Hybridization, Hash> answers_;
};

// The best-fitting reference polyhedron of CN 2 to 7 and the code it gives; Other when no shape
// fits within S = 5. The least S wins, ties to the first shape of the list. A shape whose lower
// bound on S (shapeMeasureLowerBound, less its margin) is already above the S to beat cannot win
// nor tie, so it is not searched; shapes are searched in the order of their bounds so that the
// first S found is usually the winner's. The answer is the one that searching every shape gives.
// `prepared` holds the environment centred on its centroid.
Hybridization hybridizationByShapeSearch(const std::vector<ReferenceShape>& shapes, const ShapeMeasureCalculator& prepared,
                                         std::uint8_t element, bool transitionMetal)
{
    const std::array<double, 3> measuredSigma = pointSetSingularValues(prepared.measuredPoints);

    struct Bounded {
        std::size_t index;   // in the list of shapes
        double bound;
    };
    std::vector<Bounded> order;
    order.reserve(shapes.size());
    for (std::size_t k = 0; k < shapes.size(); ++k)
        order.push_back({k, shapeMeasureLowerBound(measuredSigma, loadedReferenceShape(shapes[k]).sigma) -
                                kShapeMeasureBoundMargin});
    std::stable_sort(order.begin(), order.end(), [](const Bounded& x, const Bounded& y) { return x.bound < y.bound; });

    constexpr double kFitLimit = 5.0;   // above it no shape fits
    double bestMeasure = 100.0;
    std::size_t best = shapes.size();
    for (std::size_t position = 0; position < order.size(); ++position) {
        const Bounded& candidate = order[position];
        // Past the limit the answer is Other whichever shape is nearest.
        if (candidate.bound > std::min(bestMeasure, kFitLimit))
            break;
        HybridizationCandidate searched;
        searched.calculator = copyShapeMeasureCalculator(prepared);
        searched.calculator.shape = shapes[candidate.index];
        searched.shape = static_cast<std::uint8_t>(shapes[candidate.index]);
        searched.calculator.referencePoints = loadedReferenceShape(searched.calculator.shape).centred;
        // The first shape searched wins outright when its S comes out below the limit and below
        // every other shape's bound: the others then measure strictly more, whatever their
        // searches find, and a finer search of this one could only lower its S further. So its
        // search may stop at the seeds once they reach that S (a near-perfect polyhedron from a
        // file's rounded coordinates would otherwise run the whole rotation grid).
        const double decisive =
            position == 0 ? std::min(kFitLimit, order.size() > 1 ? order[1].bound : kFitLimit) : 0.0;
        // The exhaustive search grows with N!: only up to five ligands.
        if (prepared.measuredPoints.size() <= 6)
            computeShapeMeasureExhaustive(searched.calculator);
        else
            computeShapeMeasure(searched.calculator, decisive);
        const double s = searched.calculator.shapeMeasure;
        if (position == 0 && s <= decisive) {
            best = candidate.index;
            bestMeasure = s;
            break;
        }
        if (s < bestMeasure || (s == bestMeasure && candidate.index < best)) {
            bestMeasure = s;
            best = candidate.index;
        }
    }
    if (best == shapes.size() || !(bestMeasure <= kFitLimit))
        return Hybridization::Other;
    return hybridizationForShape(static_cast<std::uint8_t>(shapes[best]), elementPeriod(element), elementGroup(element),
                                 transitionMetal);
}

// The code of a CN 2 to 7 environment, from `answers` when an equal environment has been judged
// (with `answers` null every environment is searched).
Hybridization hybridizationByShape(const Environment& env, std::uint8_t element, bool transitionMetal,
                                   ShapeAnswers* answers)
{
    const std::size_t cn = env.coordinationNumber();
    const std::vector<ReferenceShape>& shapes = shapesForCoordination(cn);
    if (shapes.empty())
        return Hybridization::Other;
    ShapeMeasureCalculator prepared;
    prepared.shapeMeasure = 100.0;
    prepared.measuredPoints = env.points;
    centerOnCentroid(prepared.measuredPoints, prepared.centroid);
    ShapeAnswers::Key key;
    const bool keyed = answers != nullptr && ShapeAnswers::keyOf(element, prepared.measuredPoints, key);
    Hybridization code;
    if (keyed && answers->find(key, code))
        return code;
    code = hybridizationByShapeSearch(shapes, prepared, element, transitionMetal);
    if (keyed)
        answers->keep(key, code);
    return code;
}

// Fixed by the element alone, or Unspecified when the geometry decides.
Hybridization hybridizationByElement(std::uint8_t element)
{
    const std::uint8_t z = element & 0x7Fu;
    const std::uint8_t group = elementGroup(z);
    if (z == 0)
        return Hybridization::Other;
    if (z == 1 || group == 1)
        return Hybridization::S;
    if (group == 2 && z >= 20)
        return Hybridization::S;   // Ca, Sr, Ba, Ra; Be and Mg by geometry
    if (group == 18 && z <= 18)
        return Hybridization::Other;   // He, Ne, Ar; Kr and heavier by geometry
    if (isActinide(z) || isLanthanide(z))
        return Hybridization::Other;
    return Hybridization::Unspecified;
}

// The atom's code; an entity that no longer exists reads as decided, so it is skipped.
std::uint8_t codeOf(Structure& structure, entt::entity atom)
{
    std::shared_lock hold(structure.lock);
    return structure.registry.valid(atom) ? AtomEntity(&structure, atom).getHybridization() : std::uint8_t{1};
}

// Where the atoms' environments come from: the periodic connectivity table for a valid periodic
// cell, else the bond entities. Built for the atoms that are judged; read by several threads.
struct EnvironmentSource {
    bool periodic = false;
    std::unique_ptr<PeriodicBondsIndex> periodicBonds;
    std::unique_ptr<BondsOfAtomIndex> bonds;
    Mat3d orthogonalisation;

    EnvironmentSource(Structure& structure, const std::vector<entt::entity>& judged)
        : periodic(isValidPeriodicCell(structure))
    {
        if (periodic) {
            periodicBonds = std::make_unique<PeriodicBondsIndex>(structure.periodicConnectivity, judged);
            std::shared_lock hold(structure.lock);
            orthogonalisation = getUnitCellContext(structure)->cellMatrices.orthogonalisation;
        } else {
            bonds = std::make_unique<BondsOfAtomIndex>(structure);
        }
    }
};

// The code the atom's counted bonds give: by the shape of its environment, or by the bond valence
// of a single bond; Unspecified for the trigonal prism of a main-group centre. Takes the structure
// lock shared for the reads; safe on several threads at once.
Hybridization judgeAtom(Structure& structure, const EnvironmentSource& source, entt::entity e, Environment& env,
                        ShapeAnswers* answers = nullptr)
{
    env.reset();
    std::uint8_t z;
    bool transitionMetal;
    {
        std::shared_lock hold(structure.lock);
        const AtomEntity atom(&structure, e);
        z = atom.getElement();
        transitionMetal = atom.isTransitionMetal();
        const std::array<double, 3> p = atom.getCoordinate();
        env.points.push_back({p[0], p[1], p[2]});
        env.elements.push_back(z);
        if (source.periodic)
            gatherPeriodicEnvironment(structure, *source.periodicBonds, source.orthogonalisation, e, env);
        else
            gatherBondEnvironment(structure, *source.bonds, e, env);
    }
    const std::size_t cn = env.coordinationNumber();
    if (cn == 0 || cn > 7)
        return Hybridization::Other;
    if (cn == 1)
        return hybridizationForTerminalAtom(z, env.elements[1], env.lastLength);
    return hybridizationByShape(env, z, transitionMetal, answers);
}

// One atom to judge and what it got.
struct Judgement {
    entt::entity atom;
    std::uint32_t site;
    Hybridization code;
};

void determineWithCopies(Structure& structure, const std::vector<entt::entity>& atoms, const SiteCopies& copies)
{
    // Of each site the first undecided copy in list order, and every undecided atom without a
    // site. A site's code goes to all its copies, so one judgement per site does the work that
    // judging the list in order does; the judgements are independent and run on the workers.
    std::vector<Judgement> judged;
    {
        std::unordered_set<std::uint32_t> sites;
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : atoms) {
            if (!structure.registry.valid(e))
                continue;
            const AtomEntity atom(&structure, e);
            const std::uint32_t site = atom.getSiteId();
            if (atom.getHybridization() != 0 || (site != 0 && !sites.insert(site).second))
                continue;
            judged.push_back({e, site, Hybridization::Unspecified});
        }
    }
    if (judged.empty())
        return;
    std::vector<entt::entity> centres;
    centres.reserve(judged.size());
    for (const Judgement& j : judged)
        centres.push_back(j.atom);
    const EnvironmentSource source(structure, centres);
    ShapeAnswers answers;
    parallelForChunks(judged.size(), bondWorkerThreads(), 4, [&](std::size_t first, std::size_t end) {
        Environment env;
        env.points.reserve(12);
        env.elements.reserve(12);
        for (std::size_t k = first; k < end; ++k)
            judged[k].code = judgeAtom(structure, source, judged[k].atom, env, &answers);
    });

    Environment env;
    env.points.reserve(12);
    env.elements.reserve(12);
    for (const Judgement& j : judged) {
        if (j.code != Hybridization::Unspecified) {
            writeCode(structure, j.atom, copies.of(j.site), j.site, j.code);
            continue;
        }
        if (j.site == 0)
            continue;
        // A main-group trigonal prism leaves its site undecided: its later copies are tried in
        // turn, as the list order would have them tried.
        bool past = false;
        for (const entt::entity e : atoms) {
            past = past || e == j.atom;
            if (!past || e == j.atom || siteIdOf(structure, e) != j.site || codeOf(structure, e) != 0)
                continue;
            const EnvironmentSource own(structure, {e});
            const Hybridization code = judgeAtom(structure, own, e, env);
            if (code != Hybridization::Unspecified) {
                writeCode(structure, e, copies.of(j.site), j.site, code);
                break;
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Determination
// ---------------------------------------------------------------------------------------------

std::vector<Hybridization> hybridizationOfEachAtom(Structure& structure, const std::vector<entt::entity>& atoms)
{
    std::vector<Hybridization> codes(atoms.size(), Hybridization::Unspecified);
    const EnvironmentSource source(structure, atoms);
    parallelForChunks(atoms.size(), bondWorkerThreads(), 16, [&](std::size_t first, std::size_t end) {
        Environment env;
        for (std::size_t k = first; k < end; ++k) {
            std::uint8_t z;
            {
                std::shared_lock hold(structure.lock);
                z = AtomEntity(&structure, atoms[k]).getElement();
            }
            codes[k] = hybridizationByElement(z);
            if (codes[k] == Hybridization::Unspecified)
                codes[k] = judgeAtom(structure, source, atoms[k], env);
        }
    });
    return codes;
}

void determineHybridization(Structure& structure, const std::vector<entt::entity>& atoms)
{
    const SiteCopies copies(structure);
    determineWithCopies(structure, atoms, copies);
}

void determineHybridization(Structure& structure)
{
    const EntityLists::List candidates = structure.entityLists.copyOf(
        isValidPeriodicCell(structure) ? &EntityLists::allUnitCellAtoms : &EntityLists::allAtoms);
    std::vector<entt::entity> undecided;
    undecided.reserve(candidates.size());
    for (const entt::entity e : candidates)
        if (codeOf(structure, e) == 0)
            undecided.push_back(e);
    if (undecided.empty())
        return;

    const SiteCopies copies(structure);
    std::unordered_set<std::uint32_t> sitesWritten;   // the copies of a site share its element
    for (const entt::entity e : undecided) {
        std::uint8_t z;
        std::uint32_t site;
        {
            std::shared_lock hold(structure.lock);
            const AtomEntity atom(&structure, e);
            z = atom.getElement();
            site = atom.getSiteId();
        }
        const Hybridization code = hybridizationByElement(z);
        if (code != Hybridization::Unspecified && (site == 0 || sitesWritten.insert(site).second))
            writeCode(structure, e, copies.of(site), site, code);
    }
    determineWithCopies(structure, undecided, copies);
}

bool DetermineHybridizationCommand::execute(Structure& structure)
{
    determineHybridization(structure);
    return true;
}
