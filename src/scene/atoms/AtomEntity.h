// AtomEntity: the entity handle of atoms, with the accessors of every atom component and the
// derived computations that keep them consistent (cell tuple, displacement axes, model matrix).
//
// No accessor here takes a lock: the caller holds the structure lock, shared for getters and
// exclusive for setters. Getters never fail: an absent optional component yields its default.
#pragma once

#include <array>                    // coordinate triples
#include <cstdint>                  // fixed-width fields
#include <string_view>              // Wyckoff texts

#include "scene/atoms/AtomComponents.h" // Scene::AtomDisplacementComponent
#include "scene/atoms/AtomKind.h"   // AtomStyle
#include "scene/EntityHandle.h"     // EntityHandle

class AtomEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    AtomEntity() = default;
    explicit AtomEntity(const EntityHandle& handle) : EntityHandle(handle) {}
    ~AtomEntity() override = default;

    std::uint32_t getAtomId() const;
    void setAtomId(std::uint32_t id);
    std::uint32_t getSiteId() const;
    void setSiteId(std::uint32_t id);
    bool hasSiteId() const;
    std::uint8_t getElement() const;   // users take the low 7 bits
    std::uint8_t getSymmetryOperationIndex() const;
    void setSymmetryOperationIndex(std::uint8_t index);
    bool isTransitionMetal() const;

    std::array<double, 3> getCoordinate() const;
    std::array<float, 3> getCoordinateF() const;
    void setCoordinate(const std::array<double, 3>& position);   // leaves the model matrix
    std::array<double, 3> getFractionalCoordinate() const;
    std::array<float, 3> getFractionalCoordinateF() const;
    void setFractionalCoordinate(const std::array<double, 3>& fractional);   // also the cell tuple
    std::array<std::int32_t, 3> getCellTuple() const;
    void updateCellTuple();
    std::array<std::int32_t, 3> getCellShift() const;
    void setCellShift(const std::array<std::int32_t, 3>& shift);

    ColorRgba getColor() const;
    void setColor(const ColorRgba& color);
    bool isOpaque() const;
    bool isOpaque(float& alpha) const;

    int getStyle() const;
    void setStyle(AtomStyle style);   // also the radius belonging to the style and the model matrix
    float getRadius() const;
    void setRadius(float radius);

    std::int8_t getOxidationState() const;
    void setOxidationState(std::int8_t state);
    std::uint8_t getAttachedHydrogens() const;
    void setAttachedHydrogens(unsigned count);   // at most 8 kept; updates the mass
    void clearAttachedHydrogens();
    std::uint8_t getHybridization() const;
    void setHybridization(std::uint8_t hybridization);

    // The atom's disorder assembly and group; empty views when it belongs to no group.
    std::string_view getDisorderAssembly() const;
    std::string_view getDisorderGroup() const;
    // Codes longer than 8 bytes keep their first 8. An empty group or "0" removes the component.
    void setDisorder(std::string_view assembly, std::string_view group);

    void setWyckoffPosition(std::uint8_t multiplicity, char letter, std::string_view siteSymmetry);
    bool hasWyckoffPosition() const;
    std::string_view getWyckoffSymbol() const;
    std::string_view getWyckoffSiteSymmetry() const;

    float getOccupancy() const;
    void setOccupancy(float occupancy);
    double getMass() const;
    float getWeightedMass() const;
    float getNuclearCharge() const;
    void setNuclearCharge(float charge);
    float getElectronicCharge() const;
    void setElectronicCharge(float charge);
    float getTotalCharge() const;
    void setTotalCharge(float charge);

    float getProbability() const;   // the atom's own level, else the structure's default
    Scene::AtomDisplacementComponent getDisplacement() const;
    void setIsotropicDisplacement(double uiso);
    void setIsotropicDisplacement(float uiso) { setIsotropicDisplacement(static_cast<double>(uiso)); }
    // Stored only when the tensor is positive definite; otherwise nothing changes.
    void setAnisotropicDisplacement(double u11, double u22, double u33, double u12, double u13, double u23);
    void setAnisotropicDisplacement(float u11, float u22, float u33, float u12, float u13, float u23);
    void updateDisplacementAxes();   // the Cartesian part; needs a valid periodic cell
    void updateModelMatrix();
    // The matrix updateModelMatrix stores, for this atom's look (style, displacement, radius)
    // placed at p (Å) instead of at its own position.
    void modelMatrixAt(const std::array<float, 3>& p, float (&m)[16]) const;
    // The cell tuple updateCellTuple stores for the fractional coordinates f.
    static std::array<std::int32_t, 3> cellTupleOf(const std::array<double, 3>& f);
};

// The chi-square radius of the ellipsoid surface that holds probability p (three degrees of
// freedom), p clamped to [0.01, 0.999]: about 1.538 for 0.5.
float ellipsoidScaleForProbability(float probability);
