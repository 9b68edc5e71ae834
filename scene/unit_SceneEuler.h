#pragma once

// The stored angles of a rotation: the inverse of SceneEulerRotation, for whatever turns a
// rotation back into what a joint or a keyframe stores (a glTF import, a keyframe added
// at a frame).

class QQuaternion;

// The angles (radians, as a joint stores them) of a rotation. Near is the angles to stay
// close to (a previous keyframe's): of the equal sets of angles, the one nearest to it is
// returned.
void SceneEulerAngles(const QQuaternion &Rotation, float (&Angles)[3], const float (&Near)[3]);
// The same in double precision, for a quaternion w, x, y, z of any length.
void SceneEulerAnglesOf(double W, double X, double Y, double Z, float (&Angles)[3], const float (&Near)[3]);
