C     A small program in several units, for the source splitter.
      PROGRAM DEMO
      INTEGER N, I
      DOUBLE PRECISION G, H
      COMMON /CNT/ N
      CALL SETUP(3)
      IF (N .GT. 0) THEN
         WRITE (*,'(I3)') N
      END IF
      DO 10 I = 1, N
         WRITE (*,'(F8.3)') G(DBLE(I))
   10 CONTINUE
      WRITE (*,'(F8.3)') H()
      END
C     Sets the counter.
      SUBROUTINE Setup (M)
      INTEGER M, N
      COMMON /CNT/ N
      N = M
      E N D
      REAL*8 FUNCTION G(X)
      REAL*8 X
      INTEGER I
      G = X*X
      DO I = 1, 2
        G = G + 1
      ENDDO
      END                                                               END OF G
      DOUBLE PRECISION FUNCTION H()
      H = 0.5D0
	END
      BLOCK DATA
      INTEGER N
      COMMON /CNT/ N
      DATA N /0/
      END
C     Trailing comment lines that belong to no unit
C     land under a temporary name.
