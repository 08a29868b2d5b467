// Small fixed-size vectors and matrices: double precision for crystallography, single
// precision for the renderer and camera, and the conversions between them. Nothing here
// allocates, locks or reports errors; degenerate input gets a stated fallback value.
#pragma once


struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// 3×3 matrices stored column by column: row r, column c is m[3c + r]; applied as M·v.
struct Mat3d {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double& at(int row, int column) { return m[3 * column + row]; }
    double at(int row, int column) const { return m[3 * column + row]; }
};

struct Mat3f {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float& at(int row, int column) { return m[3 * column + row]; }
    float at(int row, int column) const { return m[3 * column + row]; }
};

// 4×4 float matrix, column by column: row r, column c is m[4c + r].
struct Mat4f {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int column) { return m[4 * column + row]; }
    float at(int row, int column) const { return m[4 * column + row]; }
};

double vec3dLength(const Vec3d& v);                   // √(x² + y² + z²)
Vec3d vec3dSubtract(const Vec3d& a, const Vec3d& b);  // a − b
void vec3dNormalize(Vec3d& v);                        // unit length; unchanged when |v|² < 1e-8
Vec3f vec3fAdd(const Vec3f& a, const Vec3f& b);       // a + b
Vec3f vec3fScale(const Vec3f& v, float s);            // s·v
Vec3f vec3fNormalize(Vec3f v);                        // the unit vector along v; v itself when |v|² < 1e-8
Vec3f cross3f(const Vec3f& a, const Vec3f& b);        // a × b

Mat3f toFloatMatrix3(const Mat3d& m);                 // element by element
Mat4f multiplyMatrix4(const Mat4f& a, const Mat4f& b);  // A·B

// M·p divided by its w, except when |w − 1| < 1e-8 or |w| < 1e-8 (returned undivided).
Vec4f transformPointPerspective(const Mat4f& m, const Vec4f& p);

// Right-handed rotation by an angle in degrees about an axis (normalised here unless already
// of unit length within 1e-8); a zero axis or an angle below 1e-8 gives the identity.
Mat3d rotationMatrixAxisAngle(const Vec3d& axis, double angleDegrees);
Mat3f rotationMatrix3fAxisAngle(const Vec3f& axis, float angleDegrees);

// Double-precision helpers shared by the cell and symmetry code.
Vec3d multiplyMatrix3(const Mat3d& m, const Vec3d& v);   // M·v
Mat3d multiplyMatrix3(const Mat3d& a, const Mat3d& b);   // A·B
Mat3d transposeMatrix3(const Mat3d& m);                  // Mᵀ
double determinant3d(const Mat3d& m);                    // det M, cofactors along the first column
// adj(M)/det(M) by cofactors; the zero matrix when |det M| < 1e-8 (or det is NaN).
Mat3d invertMatrix3d(const Mat3d& m);
