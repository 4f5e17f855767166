-- Company database: tables, generators and stored functions.

-- Settings of the company, one row per section and option name. The ERP's
-- programs find a row without regard to case; the key keeps two workstations
-- from appending the same setting twice.
CREATE TABLE CONFIG (
  SECTION VARCHAR(100) NOT NULL,
  OPTIONNAME VARCHAR(100) NOT NULL,
  OPTIONVALUE VARCHAR(4000),
  CONSTRAINT PK_CONFIG PRIMARY KEY (SECTION, OPTIONNAME)
);

-- Terminal profiles, referred to by the terminals' configuration.
CREATE TABLE PERFIL_TERM (
  PERFIL_ VARCHAR(10) NOT NULL,
  DESCPERFIL VARCHAR(100),
  CONSTRAINT PK_PERFIL_TERM PRIMARY KEY (PERFIL_)
);
